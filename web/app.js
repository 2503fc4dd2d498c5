'use strict';
(() => {
  // ---------- settings: public addresses of the outside services the page points at ----------
  const VIDEO_SITE = 'https://www.youtube.com'; // embedded player, watch and home pages
  const VIDEO_DOMAIN = 'youtube.com'; // player messages are trusted only from this domain
  const CHROME_DOWNLOAD = 'https://www.google.com/chrome/';

  // Shown by the "video" page parameter, which exists for screenshots.
  const DEMO_TITLE = 'Amr Diab - Tamally Maak (Official Music Video)';
  const DEMO_USER_MSG = 'شغل لي أغنية عمرو دياب';

  const LABEL = {
    idle: 'اضغط على المايك واتكلم',
    listening: 'أنا سامعك…',
    thinking: 'بفكر…',
    speaking: 'بتكلم…',
  };

  // The one sentence for each state of the link to the server.
  const GONE = 'يارو مقفول — افتحه من الأيقونة بتاعته';
  const LOCKED = 'الصفحة دي مش متوصلة بيارو — افتح يارو من الأيقونة بتاعته';

  const CHUNK_LIMIT = 165; // UTF-16 units per spoken chunk
  const STATUS_LIMIT = 90; // characters of a reply shown in the status line
  const TEXT_LIMIT = 2000; // characters of one recognised result taken
  const WAVE_BARS = 84;
  const WAVE_PERIOD = (2 * Math.PI) / 3; // s: one cycle of the idle pattern's sine

  const $ = (id) => document.getElementById(id);
  const ui = {};
  for (const id of [
    'statusText', 'replyText', 'textInput', 'micBtn', 'sendBtn', 'chatLog', 'chatPanel', 'chatBtn',
    'closeChat', 'settingsBtn', 'settingsModal', 'settingsClose', 'convToggle', 'voiceToggle',
    'autoListen', 'geminiInput', 'geminiSave', 'geminiState', 'srHint', 'player', 'plFrame',
    'plTitle', 'plYT', 'plClose', 'confirmModal', 'confirmText', 'yesBtn', 'noBtn', 'voiceBanner',
    'voiceBannerText', 'getChrome', 'bannerClose', 'toast', 'netPill', 'wave',
  ]) ui[id] = $(id);

  const isObj = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  const textOf = (v) => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');
  const JSON_HEADERS = { 'Content-Type': 'application/json' };

  // A JSON object from the server, or an exception for anything else.
  async function fetchJSON(url, init) {
    const r = await fetch(url, init);
    if (!r.ok) throw Object.assign(new Error('status ' + r.status), { status: r.status });
    const d = await r.json();
    if (!isObj(d)) throw new Error('not an object');
    return d;
  }

  // Every POST that carries JSON goes through here, so they all send the same headers and
  // count a non-2xx or non-object reply as a failure alike.
  function postJSON(path, body) {
    return fetchJSON(path, { method: 'POST', headers: JSON_HEADERS, body: JSON.stringify(body) });
  }

  // ---------- hooks the page's other scripts fill in ----------
  // micPress and finalText return true when they took the press or the words for themselves.
  // stateChanged(state, was) is told every state change (and a change of the link); freeMic()
  // resolves once the recognition service is free for a turn.
  const hooks = {
    micPress: () => false,
    finalText: () => false,
    ringing: () => false,
    stateChanged: () => {},
    freeMic: () => Promise.resolve(),
  };

  // ---------- conversation state ----------
  let state = 'idle';
  let quitting = false; // the quit reply was given: never listen again

  function readSwitch(key) {
    try { return localStorage.getItem(key) !== '0'; } catch { return true; }
  }
  function writeSwitch(key, on) {
    try { localStorage.setItem(key, on ? '1' : '0'); } catch { /* storage may be off */ }
  }
  let convMode = readSwitch('yaro.conv');
  let voiceOn = readSwitch('yaro.voice');
  let autoListen = readSwitch('yaro.autolisten');

  // The status line is a live region; a copy of the reply or of the user's own words is hidden
  // from screen readers, which hear the reply line instead.
  function setStatus(text, echo) {
    if (echo) ui.statusText.setAttribute('aria-hidden', 'true');
    else ui.statusText.removeAttribute('aria-hidden');
    ui.statusText.textContent = text;
  }

  function setState(s, label) {
    const was = state;
    state = s;
    document.body.dataset.state = s;
    ui.micBtn.classList.toggle('on', s === 'listening');
    if (label !== undefined && label !== null) setStatus(label);
    if ((s === 'listening' || s === 'speaking') && !document.hidden) startWave();
    else stopWave();
    hooks.stateChanged(s, was);
  }

  let toastTimer = null;
  function toast(text) {
    ui.toast.textContent = text;
    ui.toast.classList.add('on');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => ui.toast.classList.remove('on'), 3200);
  }

  function showVoiceBanner(text) {
    if (text) ui.voiceBannerText.textContent = text;
    ui.voiceBanner.classList.add('on');
  }

  // ---------- the link to the server ----------
  // 'ok'; 'gone' when the server does not answer at all (it was closed); 'locked' when it answers
  // without the page's key (a stale or spent launch code, an address typed by hand, or a server
  // restarted with a new key). Only a start from the icon mends a locked page.
  let link = 'ok';

  function sayLink() {
    ui.netPill.textContent = link === 'ok' ? 'متصل' : 'غير متصل';
    if (link === 'locked') {
      ui.getChrome.hidden = true;
      showVoiceBanner(LOCKED);
      if (ui.statusText.textContent === LABEL.idle || ui.statusText.textContent === GONE) setStatus('');
    } else if (link === 'gone') {
      if (state === 'idle') setStatus(GONE);
    }
  }

  function setLink(next) {
    if (link === 'locked' || link === next) return; // a locked page stays locked
    const was = link;
    link = next;
    if (was === 'gone' && next === 'ok' && ui.statusText.textContent === GONE) setStatus(LABEL.idle);
    sayLink();
    hooks.stateChanged(state, state);
  }

  // A failed request that tells about the link (no answer at all, or no key) sets it and
  // returns true; any other failure is the request's own.
  function lostLink(e) {
    if (e && e.status === 401) setLink('locked');
    else if (e instanceof TypeError) setLink('gone');
    else return false;
    return true;
  }
  const linkUp = () => setLink('ok');

  function addMsg(who, text) {
    const m = document.createElement('div');
    m.className = 'msg ' + (who === 'user' ? 'user' : 'yaro');
    m.textContent = text == null ? '' : String(text);
    ui.chatLog.appendChild(m);
    ui.chatLog.scrollTop = ui.chatLog.scrollHeight;
  }

  function showReply(text) {
    ui.replyText.textContent = text;
    ui.replyText.classList.add('on');
    addMsg('yaro', text);
  }

  // ---------- speech recognition ----------
  const SR = window.SpeechRecognition || window.webkitSpeechRecognition || null;
  let sr = null;
  let srBroken = false; // the voice service failed once: no listening unless the user asks
  let listening = false;
  let starting = false; // a start request is waiting for the microphone

  function makeRecognition() {
    const r = new SR();
    r.lang = 'ar-EG';
    r.continuous = false;
    r.interimResults = true;
    r.maxAlternatives = 1;
    r.onstart = () => {
      listening = true;
      setState('listening');
    };
    r.onresult = (e) => {
      let finalText = '';
      let interim = '';
      const results = (e && e.results) || [];
      // A single-utterance session holds a few results; a flood of them, or huge ones, costs no more.
      for (let i = Math.max((e && e.resultIndex) || 0, results.length - 8); i < results.length; i++) {
        const res = results[i];
        const alt = res && res[0];
        const t = alt && typeof alt.transcript === 'string' ? alt.transcript.slice(0, TEXT_LIMIT) : '';
        if (res && res.isFinal) finalText += t;
        else interim += t;
      }
      if (interim.trim()) setStatus(Array.from(interim.trim()).slice(0, STATUS_LIMIT).join(''), true);
      if (finalText.trim()) {
        listening = false;
        if (hooks.finalText(finalText.trim())) { // taken by the page itself (a ring stopped)
          setState('idle');
          return;
        }
        handleText(finalText.trim());
      }
    };
    r.onerror = (e) => {
      listening = false;
      const code = e && e.error;
      if (code === 'no-speech') {
        setState('idle', 'مسمعتش حاجة، جرّب تاني');
      } else if (code === 'aborted') {
        setState('idle');
      } else if (code === 'network' || code === 'service-not-allowed' || code === 'not-allowed' ||
                 code === 'language-not-supported') {
        // The browser has no voice service (Chromium without Google's): the page stops listening
        // on its own, leaves the reply where it is and says so once, in the banner with its button.
        srBroken = true;
        setState('idle', link === 'ok' ? LABEL.idle : null);
        if (link === 'ok') {
          ui.getChrome.hidden = false;
          showVoiceBanner('الصوت مش متاح في المتصفح ده — نزّل كروم مجاناً، أو اكتب أوامرك تحت');
        }
        ui.textInput.focus();
      } else {
        setState('idle', 'حصلت مشكلة في المايك');
      }
    };
    r.onend = () => {
      listening = false;
      if (state === 'listening') setState('idle');
      releaseMic();
    };
    return r;
  }

  async function startListening() {
    if (state === 'thinking' || state === 'speaking') return;
    if (link !== 'ok') { // nothing would answer; the page already says why, and says it again
      sayLink();
      return;
    }
    if (!SR) {
      toast('المتصفح ده مش بيدعم الصوت — اكتب في الخانة أو نزّل Chrome');
      ui.textInput.focus();
      return;
    }
    // A session already running (or about to) is left alone rather than restarted.
    if (listening || starting) return;
    starting = true;
    try {
      await micTap();
    } finally {
      starting = false;
    }
    if (state === 'thinking' || state === 'speaking') { // a turn began while the microphone was asked for
      releaseMic();
      return;
    }
    await hooks.freeMic(); // a hands-free session gives the recognition service up first
    if (state !== 'idle' || listening) {
      releaseMic();
      return;
    }
    try {
      if (!sr) sr = makeRecognition();
      setState('listening');
      sr.start();
    } catch {
      setState('idle');
    }
  }

  function stopListening() {
    if (sr && listening) {
      try { sr.stop(); } catch { /* already stopping */ }
    }
  }

  // ---------- microphone tap ----------
  let micStream = null;
  let audioCtx = null;
  let analyser = null;

  async function micTap() {
    try {
      if (!micStream) {
        micStream = await navigator.mediaDevices.getUserMedia({
          audio: { echoCancellation: true, noiseSuppression: true },
        });
      }
      if (!audioCtx) audioCtx = new (window.AudioContext || window.webkitAudioContext)();
      if (audioCtx.state === 'suspended') await audioCtx.resume();
      const src = audioCtx.createMediaStreamSource(micStream);
      const a = audioCtx.createAnalyser();
      a.fftSize = 512;
      a.smoothingTimeConstant = 0.75;
      src.connect(a);
      analyser = a;
    } catch {
      // No microphone: recognition still runs and the waveform shows its idle pattern.
    }
  }

  function releaseMic() {
    if (micStream) {
      for (const t of micStream.getTracks()) {
        try { t.stop(); } catch { /* ignore */ }
      }
    }
    micStream = null;
    analyser = null;
  }

  // ---------- waveform ----------
  // With the microphone's levels the canvas draws them frame by frame. Without them (speaking, or
  // no microphone) the idle pattern is a ring of bars built once and moved by the compositor, so no
  // frame is drawn by script. At rest neither runs.
  const canvas = ui.wave;
  const ctx2d = canvas.getContext('2d');
  const bars = document.createElement('div');
  let rafId = null;
  let bins = null;

  function buildBars() {
    bars.className = 'bars';
    bars.setAttribute('aria-hidden', 'true');
    for (let i = 0; i < WAVE_BARS; i++) {
      const spoke = document.createElement('span');
      spoke.className = 'spoke';
      spoke.style.transform = 'rotate(' + ((360 * i) / WAVE_BARS).toFixed(3) + 'deg)';
      const bar = document.createElement('span');
      bar.className = 'bar';
      // each bar runs 0.7 rad of the 3 rad/s sine ahead of the one before it
      bar.style.animationDelay = (-((0.7 * i) / 3) % WAVE_PERIOD).toFixed(3) + 's';
      spoke.appendChild(bar);
      bars.appendChild(spoke);
    }
    canvas.after(bars);
  }
  buildBars();

  function sizeCanvas() {
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    const w = Math.round(canvas.clientWidth * ratio);
    const h = Math.round(canvas.clientHeight * ratio);
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    return ratio;
  }

  function drawFrame() {
    if (!analyser) return;
    const ratio = sizeCanvas();
    const w = canvas.width;
    const h = canvas.height;
    ctx2d.clearRect(0, 0, w, h);
    const cx = w / 2;
    const cy = h / 2;
    const r0 = 0.38 * Math.min(w, h);
    if (!bins || bins.length !== analyser.frequencyBinCount) bins = new Uint8Array(analyser.frequencyBinCount);
    analyser.getByteFrequencyData(bins);
    ctx2d.lineWidth = 2.2 * ratio;
    ctx2d.lineCap = 'round';
    for (let i = 0; i < WAVE_BARS; i++) {
      const amp = (bins[i % 256] || 0) / 255;
      const angle = (i / WAVE_BARS) * Math.PI * 2 - Math.PI / 2;
      const len = (4 + 52 * amp) * ratio * 0.55;
      const cos = Math.cos(angle);
      const sin = Math.sin(angle);
      const x1 = cx + cos * r0;
      const y1 = cy + sin * r0;
      const x2 = cx + cos * (r0 + len);
      const y2 = cy + sin * (r0 + len);
      const g = ctx2d.createLinearGradient(x1, y1, x2, y2);
      g.addColorStop(0, 'rgba(53,224,255,' + (0.25 + 0.6 * amp) + ')');
      g.addColorStop(1, 'rgba(43,108,255,' + (0.05 + 0.35 * amp) + ')');
      ctx2d.strokeStyle = g;
      ctx2d.beginPath();
      ctx2d.moveTo(x1, y1);
      ctx2d.lineTo(x2, y2);
      ctx2d.stroke();
    }
  }

  function waveLoop() {
    if (!analyser) { // the microphone went away: the bars take over
      rafId = null;
      ctx2d.clearRect(0, 0, canvas.width, canvas.height);
      bars.classList.add('on');
      return;
    }
    drawFrame();
    rafId = requestAnimationFrame(waveLoop);
  }

  // Shows the waveform: the drawn levels while the microphone is tapped, the bars otherwise.
  function startWave() {
    if (analyser) {
      bars.classList.remove('on');
      if (rafId !== null) return;
      drawFrame();
      rafId = requestAnimationFrame(waveLoop);
      return;
    }
    if (rafId !== null) {
      cancelAnimationFrame(rafId);
      rafId = null;
      ctx2d.clearRect(0, 0, canvas.width, canvas.height);
    }
    bars.classList.add('on');
  }

  function stopWave() {
    bars.classList.remove('on');
    if (rafId === null) return;
    cancelAnimationFrame(rafId);
    rafId = null;
    ctx2d.clearRect(0, 0, canvas.width, canvas.height);
  }

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) stopWave();
    else if (state === 'listening' || state === 'speaking') startWave();
  });

  // ---------- reply speech ----------
  let audioEl = null;
  // Each reply owns the voice under a number; starting a newer reply or turn bumps the number,
  // and the older reply stops at its next step, so two replies never talk over each other.
  let speechTurn = 0;
  let spokenText = ''; // the reply being spoken, or the last one
  let cutChunk = null; // settles the chunk that is sounding now
  let fetching = null; // aborts the speaking reply's audio requests, its prefetched chunk among them

  function hushSpeech() {
    speechTurn++;
    if (fetching) {
      fetching.abort();
      fetching = null;
    }
    if (audioEl) {
      try { audioEl.pause(); } catch { /* ignore */ }
    }
    if (cutChunk) {
      const cut = cutChunk;
      cutChunk = null;
      cut();
    }
    if (window.speechSynthesis) {
      try { window.speechSynthesis.cancel(); } catch { /* ignore */ }
    }
  }

  function splitChunks(text) {
    const pieces = text.split(/(?<=[.!؟،:\n])\s*/);
    const out = [];
    let buf = '';
    for (const p of pieces) {
      if ((buf + p).length > CHUNK_LIMIT) {
        if (buf.trim()) out.push(buf.trim());
        buf = p;
      } else {
        buf += p;
      }
    }
    if (buf.trim()) out.push(buf.trim());
    return out.length ? out : [text];
  }

  // The server voice's audio of one chunk, or null when the local voice should say it instead;
  // never rejects.
  // The audio of the last few chunks heard, by text: a repeated sentence plays without waiting
  // for a request (the server keeps a larger cache for everything else).
  const heardAudio = new Map();
  const HEARD_MAX = 32;
  function rememberAudio(chunk, blob) {
    heardAudio.delete(chunk);
    heardAudio.set(chunk, blob);
    if (heardAudio.size > HEARD_MAX) heardAudio.delete(heardAudio.keys().next().value);
  }

  async function fetchChunk(chunk, signal) {
    const known = heardAudio.get(chunk);
    if (known) {
      rememberAudio(chunk, known);
      return known;
    }
    try {
      const r = await fetch('/api/tts?text=' + encodeURIComponent(chunk), { signal });
      if (!r.ok) return null;
      const blob = await r.blob();
      if (!blob || blob.size === 0) return null;
      rememberAudio(chunk, blob);
      return blob;
    } catch {
      return null;
    }
  }

  // Plays fetched audio; resolves true when it was heard (or cut off), false when the local
  // voice should say the chunk instead.
  function playChunk(blob, turn) {
    if (turn !== speechTurn) return Promise.resolve(true);
    const url = URL.createObjectURL(blob);
    return new Promise((resolve) => {
      let done = false;
      const finish = (ok) => {
        if (done) return;
        done = true;
        if (cutChunk === cut) cutChunk = null;
        URL.revokeObjectURL(url);
        resolve(ok);
      };
      const cut = () => finish(true);
      cutChunk = cut;
      try {
        const a = new Audio(url);
        audioEl = a;
        a.onended = () => finish(true);
        a.onerror = () => finish(false);
        const p = a.play();
        if (p && typeof p.then === 'function') p.catch(() => finish(false));
      } catch {
        finish(false);
      }
    });
  }

  function localSpeak(chunk) {
    const synth = window.speechSynthesis;
    if (!synth || typeof window.SpeechSynthesisUtterance !== 'function') return Promise.resolve();
    return new Promise((resolve) => {
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        if (cutChunk === finish) cutChunk = null;
        resolve();
      };
      try {
        const u = new window.SpeechSynthesisUtterance(chunk);
        const voices = synth.getVoices() || [];
        const v = voices.find((x) => x && /ar/i.test(x.lang || ''));
        if (v) {
          u.voice = v;
          u.lang = v.lang;
        } else {
          u.lang = 'ar-EG';
        }
        u.rate = 0.98;
        u.onend = finish;
        u.onerror = finish;
        cutChunk = finish;
        synth.speak(u);
      } catch {
        finish();
      }
    });
  }

  async function speak(text) {
    if (!voiceOn || !text) {
      finishTurn();
      return;
    }
    hushSpeech();
    spokenText = text;
    const turn = speechTurn;
    const requests = (fetching = new AbortController());
    setState('speaking');
    const chunks = splitChunks(text);
    // The next chunk's audio is asked for while this one plays, so the chunks follow each other
    // without the voice's round trip between them. A newer turn aborts it and never plays it.
    let next = fetchChunk(chunks[0], requests.signal);
    for (let i = 0; i < chunks.length; i++) {
      const blob = await next;
      if (turn !== speechTurn) return; // a newer turn took over; the rest of this reply is dropped
      next = i + 1 < chunks.length ? fetchChunk(chunks[i + 1], requests.signal) : null;
      const heard = blob ? await playChunk(blob, turn) : false;
      if (turn !== speechTurn) return;
      if (!heard) {
        await localSpeak(chunks[i]);
        if (turn !== speechTurn) return;
      }
    }
    if (fetching === requests) fetching = null;
    finishTurn();
  }

  // ---------- the conversation turn ----------
  function finishTurn() {
    if (convMode && autoListen && SR && !srBroken && !quitting && link === 'ok') {
      setState('idle');
      setTimeout(() => {
        if (state === 'idle' && !quitting) startListening();
      }, 350);
      return;
    }
    // Not listening again: the reply stays in its own line, and the status line says what to do
    // next instead of repeating it.
    setState('idle', link === 'gone' ? GONE : link === 'locked' ? '' : LABEL.idle);
  }

  async function handleText(text) {
    text = text == null ? '' : String(text).trim();
    if (!text) return;
    stopListening();
    hushSpeech();
    addMsg('user', text);
    ui.replyText.classList.remove('on');
    setState('thinking');
    let d;
    try {
      d = await postJSON('/api/ask', playerState ? { text, player: playerState } : { text });
    } catch (e) {
      if (lostLink(e)) {
        setState('idle');
        sayLink();
        return;
      }
      setState('idle', 'النت مش متاح');
      toast('مش قادر أوصل للسيرفر');
      return;
    }
    linkUp();
    applyReply(d);
  }

  function stripScheme(url) {
    return url.replace(/^https?:\/\//i, '');
  }

  function applyReply(d) {
    if (!isObj(d)) d = {};
    const text = textOf(d.say);
    if (d.video) playVideo(d.video);
    if (d.stop) closePlayer();
    if (d.player === 'pause' || d.player === 'resume') commandPlayer(d.player);
    const pending = textOf(d.pending);
    if (pending) {
      currentPending = pending;
      showConfirm(text);
    }
    const open = textOf(d.open);
    if (open) toast('فتحت: ' + stripScheme(open));
    showReply(text);
    const cps = Array.from(text);
    setStatus(cps.length > STATUS_LIMIT ? cps.slice(0, STATUS_LIMIT).join('') + '…' : text, true);
    if (d.state === 'quit') {
      quitting = true;
      speak(text).then(() => {
        fetch('/api/quit', { method: 'POST' }).catch(() => {});
        setTimeout(() => window.close(), 1200);
      });
      return;
    }
    speak(text);
  }

  // ---------- confirmation ----------
  let currentPending = null;

  async function answerConfirm(yes) {
    closeDialog(ui.confirmModal);
    if (!currentPending) return;
    const id = currentPending;
    currentPending = null;
    setState('thinking');
    let d;
    try {
      d = await postJSON('/api/confirm', { id, yes: !!yes });
    } catch (e) {
      setState('idle');
      if (lostLink(e)) sayLink();
      return;
    }
    const text = textOf(d.say);
    showReply(text);
    speak(text);
  }

  // ---------- video player ----------
  let currentVideo = null;
  // What the page tells the server of its player with each turn: 'playing', 'paused', or null
  // when no video is open. The player's own state reports keep it true to what is heard.
  let playerState = null;
  let ytTimer = null;
  let ytStop = null;

  const watchUrl = (id) => VIDEO_SITE + '/watch?v=' + encodeURIComponent(id);

  function openUrl(url) {
    postJSON('/api/open', { url }).catch(() => {});
  }

  function playVideo(v) {
    if (!isObj(v)) return;
    const id = textOf(v.id);
    if (!id) return;
    const title = textOf(v.title);
    currentVideo = { id, title };
    ui.plTitle.textContent = title || 'بيشتغل…';
    ui.plFrame.src = VIDEO_SITE + '/embed/' + encodeURIComponent(id) +
      '?autoplay=1&rel=0&modestbranding=1&playsinline=1&enablejsapi=1&origin=' +
      encodeURIComponent(location.origin);
    ui.player.classList.add('on');
    playerState = 'playing';
    startHandshake();
  }

  // A reply's "pause" or "resume", sent to the embedded player as its own API's command.
  function commandPlayer(what) {
    if (!currentVideo) return;
    const func = what === 'pause' ? 'pauseVideo' : 'playVideo';
    const msg = JSON.stringify({ event: 'command', func, args: [], id: 'yaro', channel: 'widget' });
    try { ui.plFrame.contentWindow.postMessage(msg, '*'); } catch { /* frame gone */ }
    playerState = what === 'pause' ? 'paused' : 'playing';
  }

  // The player's state codes: 1 playing and 3 buffering count as playing; 2 paused and
  // 0 ended as paused; the others (unstarted, cued) leave the state as it is.
  function notePlayerState(code) {
    if (!currentVideo) return;
    if (code === 1 || code === 3) playerState = 'playing';
    else if (code === 0 || code === 2) playerState = 'paused';
  }

  // The embedded player reports its events only after it has heard this greeting.
  function startHandshake() {
    clearInterval(ytTimer);
    clearTimeout(ytStop);
    const hello = JSON.stringify({ event: 'listening', id: 'yaro', channel: 'widget' });
    const post = () => {
      try { ui.plFrame.contentWindow.postMessage(hello, '*'); } catch { /* frame gone */ }
    };
    post();
    ytTimer = setInterval(post, 900);
    ytStop = setTimeout(() => {
      clearInterval(ytTimer);
      ytTimer = null;
    }, 8000);
  }

  function closePlayer() {
    ui.plFrame.src = 'about:blank';
    ui.player.classList.remove('on');
    currentVideo = null;
    playerState = null;
  }

  function fromVideoSite(origin) {
    let host;
    try { host = new URL(origin).hostname.toLowerCase(); } catch { return false; }
    return host === VIDEO_DOMAIN || host.endsWith('.' + VIDEO_DOMAIN);
  }

  function videoFallback() {
    if (!currentVideo) return;
    openUrl(watchUrl(currentVideo.id));
    toast('الفيديو ده مش بيشتغل جوه التطبيق — فتحته في يوتيوب');
    closePlayer();
  }

  window.addEventListener('message', (e) => {
    if (!fromVideoSite(e.origin)) return;
    let d = e.data;
    if (typeof d === 'string') {
      try { d = JSON.parse(d); } catch { return; }
    }
    if (!isObj(d)) return;
    const info = isObj(d.info) ? d.info : null;
    if (d.event === 'onError' || (d.event === 'infoDelivery' && info && (info.errorCode || info.error === 150))) {
      videoFallback();
      return;
    }
    if (d.event === 'onStateChange') notePlayerState(d.info);
    else if (d.event === 'infoDelivery' && info) notePlayerState(info.playerState);
  });

  // ---------- settings ----------
  function bindSwitch(box, key, get, set) {
    box.checked = get();
    box.addEventListener('change', () => {
      set(box.checked);
      writeSwitch(key, box.checked);
    });
  }
  bindSwitch(ui.convToggle, 'yaro.conv', () => convMode, (v) => { convMode = v; });
  bindSwitch(ui.voiceToggle, 'yaro.voice', () => voiceOn, (v) => { voiceOn = v; });
  bindSwitch(ui.autoListen, 'yaro.autolisten', () => autoListen, (v) => { autoListen = v; });

  async function saveKey() {
    const key = ui.geminiInput.value.trim();
    let d;
    try {
      d = await postJSON('/api/config', { gemini_key: key });
    } catch {
      toast('مش قادر أحفظ المفتاح');
      return;
    }
    if (d.gemini === true) {
      ui.geminiState.textContent = 'اتحفظ ✓ (' + textOf(d.hint) + ')';
      toast('مفتاح Gemini اتحفظ على الجهاز');
    } else {
      ui.geminiState.textContent = 'اتشال';
      toast('اتشال المفتاح');
    }
    ui.geminiInput.value = '';
  }

  // ---------- dialogs ----------
  // The confirmation and settings dialogs are modal: focus moves into the one shown, Tab stays
  // inside it, and closing it gives focus back to where it was.
  const FOCUSABLE = 'button:not([hidden]), input, [tabindex]:not([tabindex="-1"])';
  const returnFocus = new Map();

  function openDialog(modal, first) {
    if (!modal.classList.contains('on')) {
      const from = document.activeElement;
      returnFocus.set(modal, from && from !== document.body ? from : null);
      modal.classList.add('on');
    }
    first.focus();
  }

  function closeDialog(modal) {
    if (!modal.classList.contains('on')) return;
    modal.classList.remove('on');
    const back = returnFocus.get(modal);
    returnFocus.delete(modal);
    if (modal.contains(document.activeElement)) {
      if (back && back.isConnected && !back.closest('.modal:not(.on)')) back.focus();
      else document.activeElement.blur();
    }
  }

  const openModal = () => [ui.confirmModal, ui.settingsModal].find((m) => m.classList.contains('on'));

  function trapTab(e, modal) {
    const items = Array.from(modal.querySelectorAll(FOCUSABLE)).filter((el) => !el.disabled && el.getClientRects().length);
    if (!items.length) return;
    const at = items.indexOf(document.activeElement);
    const next = at < 0 ? (e.shiftKey ? items.length - 1 : 0) : (at + (e.shiftKey ? -1 : 1) + items.length) % items.length;
    e.preventDefault();
    items[next].focus();
  }

  function showConfirm(text) {
    ui.confirmText.textContent = text;
    openDialog(ui.confirmModal, ui.noBtn); // the safe answer is the one a stray Enter gives
  }

  // ---------- controls ----------
  function sendTyped() {
    const text = ui.textInput.value.trim();
    if (!text) return;
    ui.textInput.value = '';
    handleText(text);
  }

  // The microphone (or Space) pressed during a reply cuts it and listens, so the user can talk
  // over it; Escape cuts it and rests. The rest of the reply is dropped as a new turn drops it.
  function cutReply() {
    if (state !== 'speaking') return;
    hushSpeech();
    setState('idle');
  }

  ui.micBtn.addEventListener('click', () => {
    if (hooks.micPress()) return;
    if (state === 'listening') stopListening();
    else {
      cutReply();
      startListening();
    }
  });
  ui.sendBtn.addEventListener('click', sendTyped);
  ui.textInput.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.isComposing) {
      e.preventDefault();
      sendTyped();
    }
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      if (openModal()) {
        closeDialog(ui.confirmModal);
        closeDialog(ui.settingsModal);
      } else {
        cutReply();
      }
      return;
    }
    const modal = openModal();
    if (e.key === 'Tab' && modal) {
      trapTab(e, modal);
      return;
    }
    // Space belongs to the microphone only when no other control has the focus: a focused
    // button, switch or field keeps its own Space.
    const at = document.activeElement;
    const free = !at || at === document.body || at === document.documentElement || at === ui.micBtn;
    if ((e.code === 'Space' || e.key === ' ') && free && !modal) {
      e.preventDefault();
      if (!e.repeat && !hooks.micPress()) { // a held key is one press
        cutReply();
        startListening();
      }
    }
  });
  for (const chip of document.querySelectorAll('.chip')) {
    chip.addEventListener('click', () => handleText(chip.dataset.cmd));
  }
  ui.chatBtn.addEventListener('click', () => {
    ui.chatBtn.setAttribute('aria-expanded', String(ui.chatPanel.classList.toggle('open')));
  });
  ui.closeChat.addEventListener('click', () => {
    ui.chatPanel.classList.remove('open');
    ui.chatBtn.setAttribute('aria-expanded', 'false');
    ui.chatBtn.focus();
  });
  ui.settingsBtn.addEventListener('click', () => openDialog(ui.settingsModal, ui.convToggle));
  ui.settingsClose.addEventListener('click', () => closeDialog(ui.settingsModal));
  ui.yesBtn.addEventListener('click', () => answerConfirm(true));
  ui.noBtn.addEventListener('click', () => answerConfirm(false));
  ui.plClose.addEventListener('click', closePlayer);
  ui.plYT.addEventListener('click', () => openUrl(currentVideo ? watchUrl(currentVideo.id) : VIDEO_SITE + '/'));

  // ---------- page hook for an outside driver (screenshots) ----------
  function demo(s, text) {
    if (Object.prototype.hasOwnProperty.call(LABEL, s)) setState(s, LABEL[s]);
    if (text) showReply(String(text));
  }
  window.__yaro = { setState, addMsg, applyReply, playVideo, demo };

  // ---------- the page's side for its other scripts (reminders.js, wake.js) ----------
  window.yaroPage = {
    fetchJSON,
    postJSON,
    speak,
    showReply,
    setStatus,
    state: () => state,
    usable: () => link === 'ok' && !quitting,
    spokenText: () => spokenText,
    ask: handleText,
    listen: startListening,
    // what the page's other requests learn about the server: reached, or failed with this error
    reached: linkUp,
    lost: lostLink,
    hush() { // cuts a reply short and comes back to rest
      hushSpeech();
      if (state === 'speaking') setState('idle');
    },
    hooks,
  };

  // The launch code has done its work once the page is loaded; a reload must not send a spent
  // code, and the address should not show it. Other parameters stay as they were written.
  function dropLaunchCode() {
    const kept = location.search.slice(1).split('&').filter((part) => {
      if (!part) return false;
      const name = part.split('=')[0];
      try { return decodeURIComponent(name.replace(/\+/g, ' ')) !== 'launch'; } catch { return true; }
    });
    if (kept.length === location.search.slice(1).split('&').filter(Boolean).length) return;
    history.replaceState(history.state, '', location.pathname + (kept.length ? '?' + kept.join('&') : '') + location.hash);
  }

  // ---------- boot ----------
  // The heartbeat keeps the server running and tells the page whether it is still there. While
  // it is gone every other beat is skipped (one try in 30 s); when one is answered again, the
  // key is checked once.
  const BEAT_MS = 15000;
  let beats = 0;
  function heartbeat() {
    beats++;
    if (link === 'gone' && beats % 2) return;
    fetch('/api/heartbeat', { method: 'POST' }).then((r) => {
      if (link !== 'gone' || !r.ok) return;
      fetchJSON('/api/info').then(linkUp, lostLink);
    }, () => setLink('gone'));
  }

  async function boot() {
    dropLaunchCode();
    try {
      await fetchJSON('/api/info');
      ui.netPill.textContent = 'متصل';
    } catch (e) {
      ui.netPill.textContent = 'غير متصل';
      lostLink(e);
    }
    const locked = link === 'locked';

    fetchJSON('/api/config').then((d) => {
      ui.geminiState.textContent = d.gemini === true
        ? 'مفتاح متسجل ✓ ' + textOf(d.hint)
        : 'مفيش مفتاح — بيستخدم الموديل المجاني';
    }).catch(() => {});

    setInterval(heartbeat, BEAT_MS);

    ui.getChrome.addEventListener('click', () => openUrl(CHROME_DOWNLOAD));
    ui.geminiSave.addEventListener('click', saveKey);
    ui.bannerClose.addEventListener('click', () => ui.voiceBanner.classList.remove('on'));

    if (!SR && !locked) {
      showVoiceBanner('التحكم بالصوت محتاج Google Chrome (مجاني) — اكتب أوامرك دلوقتي أو نزّل كروم');
      const short = CHROME_DOWNLOAD.replace(/^https?:\/\/(www\.)?/i, '').replace(/\/+$/, '');
      ui.srHint.textContent = 'المتصفح ده مش بيدعم التعرف على الصوت. نزّل Google Chrome (مجاني) من ' +
        short + ' وشغّل «يارو» تاني — ولو حبيت اكتب في الخانة تحت.';
    }

    const q = new URLSearchParams(location.search);
    const param = (k) => q.get(k) || '';
    if (param('panel')) ui.chatPanel.classList.add('open');
    if (param('video')) playVideo({ id: param('video'), title: DEMO_TITLE });
    if (param('confirm')) {
      currentPending = 'demo';
      showConfirm(param('confirm'));
    }
    if (param('state')) {
      // The question goes into the chat before the answer that demo adds.
      if (param('say')) addMsg('user', DEMO_USER_MSG);
      demo(param('state'), param('say'));
      return;
    }

    if (link !== 'ok') return; // the page's one sentence is why nothing will answer
    setTimeout(() => {
      if (hooks.ringing()) return; // a due item is being spoken; the greeting would cut it off
      if (link !== 'ok') return;
      const greeting = (new Date().getHours() < 12 ? 'صباح الخير' : 'مساء الخير') +
        ' يا مستر دابيل، أنا يارو. تحت أمرك.';
      showReply(greeting);
      speak(greeting);
    }, 700);
  }

  boot();
})();
