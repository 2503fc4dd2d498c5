'use strict';
// Hands-free: while the switch is on, a continuous recognition session waits for the assistant's
// name. An utterance that starts with it is a turn (the words after it are the command); while a
// reply is spoken, a stop word or the name cuts the reply short. Anything else heard is dropped
// here and never leaves the page.
(() => {
  const P = window.yaroPage;
  if (!P) return;

  const STORE_KEY = 'yaro.wake';
  const WAKE_LABEL = 'قول «يا يارو»';
  const IDLE_LABEL = 'اضغط على المايك واتكلم';
  const TURN_LABEL = 'أنا سامعك…';
  const REFUSED = 'قفلت «يا يارو» لأن المتصفح رافض يديني المايك.';

  // How recognisers spell the name, as word sequences after normalising; the longest is tried first.
  const WAKE_SPELLINGS = ['يا يارو', 'يا ياروا', 'يا ياارو', 'يارو', 'ياروا', 'ياارو', 'hey yaro', 'yaro']
    .map((s) => s.split(' '))
    .sort((a, b) => b.length - a.length);
  const STOP_WORDS = new Set(['بس', 'خلاص', 'اسكت', 'وقف', 'stop']);

  const RESTARTS_PER_MINUTE = 6;
  const CLEAN_RESTART_MS = 250; // after the service ended a quiet session on its own
  const FIRST_RETRY_MS = 1000; // after an error; doubles with each error in a row
  const LONGEST_RETRY_MS = 30000;
  const ECHO_GRACE_MS = 4000; // a reply's last words may be recognised this long after it ended
  const TEXT_LIMIT = 400; // characters of one transcript looked at
  const RESULTS_LOOKED_AT = 8; // newest results of one event looked at

  // ---------- what was heard: pure functions ----------
  // The same folding the page uses for spoken stop words, plus the marks a recogniser may add.
  function words(text) {
    return String(text == null ? '' : text)
      .slice(0, TEXT_LIMIT)
      .toLowerCase()
      .replace(/[\u064B-\u0652\u0640]/g, '')
      .replace(/[\s.!?؟،,؛;:«»"']+/g, ' ')
      .trim()
      .split(' ')
      .filter(Boolean);
  }

  const startsWith = (ws, prefix) => prefix.every((p, i) => ws[i] === p);

  // What an utterance asks of the page: {wake: true, command} when it starts with the name
  // (command '' for the name alone), {stop: true} for a stop word (alone or after the name),
  // null for anything else.
  function parseHeard(text) {
    const ws = words(text);
    if (!ws.length) return null;
    if (ws.length <= 2 && ws.every((w) => STOP_WORDS.has(w))) return { stop: true };
    const name = WAKE_SPELLINGS.find((s) => startsWith(ws, s));
    if (!name) return null;
    const rest = ws.slice(name.length);
    if (rest.length && rest.length <= 2 && rest.every((w) => STOP_WORDS.has(w))) return { stop: true };
    return { wake: true, command: rest.join(' ') };
  }

  // True when the heard words are a run of the spoken sentence's words: the assistant heard itself.
  function isEcho(heard, spoken) {
    const h = words(heard);
    const s = words(spoken);
    if (!h.length || h.length > s.length) return false;
    for (let i = 0; i + h.length <= s.length; i++) {
      if (h.every((w, j) => s[i + j] === w)) return true;
    }
    return false;
  }

  window.yaroWake = { parseHeard, isEcho };

  // ---------- the switch ----------
  const box = document.getElementById('wakeToggle');
  const ear = document.getElementById('wakeEar');
  const status = document.getElementById('statusText');
  const SR = window.SpeechRecognition || window.webkitSpeechRecognition || null;

  let on = false;
  try { on = localStorage.getItem(STORE_KEY) === '1'; } catch { /* storage may be off */ }
  if (!SR) on = false;

  function remember(value) {
    try { localStorage.setItem(STORE_KEY, value ? '1' : '0'); } catch { /* storage may be off */ }
  }

  // ---------- the session ----------
  let rec = null;
  let running = false; // between start() and its end
  let stopping = false; // this page asked the session to end
  let retryTimer = null;
  let failures = 0; // errors in a row, for the back-off
  let errored = false; // the running session reported an error before its end
  let restarts = []; // when the last restarts happened (page time)
  let held = null; // a click's turn waits for the session to end: its resolver
  let lastSpoken = { text: '', until: 0 };

  // 'off', 'listening', 'waiting' (a restart is due), 'paused' (a turn or a hidden window).
  // At rest the status line asks for the name while it is listened for.
  let shown = 'off';
  function mark(value) {
    if (value !== undefined) shown = value;
    document.body.dataset.wake = shown;
    if (ear) ear.hidden = shown !== 'listening';
    const s = P.state();
    if (s === 'listening' && status.textContent === WAKE_LABEL) P.setStatus(TURN_LABEL); // a turn listens now
    if (s !== 'idle') return;
    const label = shown === 'listening' ? WAKE_LABEL : IDLE_LABEL;
    if ([IDLE_LABEL, WAKE_LABEL, TURN_LABEL].includes(status.textContent) && status.textContent !== label) P.setStatus(label);
  }

  // The session should run: switched on, the page at rest or speaking, the server there.
  function wanted() {
    const s = P.state();
    return on && !held && P.usable() && (s === 'idle' || s === 'speaking');
  }

  function make() {
    const r = new SR();
    r.lang = 'ar-EG';
    r.continuous = true;
    r.interimResults = true;
    r.maxAlternatives = 1;
    r.onstart = () => {
      if (rec === r) mark('listening');
    };
    r.onresult = (e) => {
      if (rec === r) onResult(e);
    };
    r.onerror = (e) => {
      if (rec !== r) return;
      errored = true;
      const code = e && e.error;
      if (code === 'not-allowed' || code === 'service-not-allowed') refuse();
    };
    r.onend = () => {
      if (rec !== r) return;
      running = false;
      const asked = stopping;
      stopping = false;
      if (held) {
        const go = held;
        held = null;
        go();
        // the click's turn sets its state in the same task; only a turn that did not start wants us back
        setTimeout(settle, 0);
        return;
      }
      if (!on) return;
      if (asked) {
        settle();
        return;
      }
      failures = errored ? failures + 1 : 0;
      errored = false;
      scheduleRestart();
    };
    return r;
  }

  function begin() {
    if (running || retryTimer !== null) return;
    if (!rec) rec = make();
    errored = false;
    try {
      rec.start();
      running = true;
    } catch {
      running = false;
      failures++;
      scheduleRestart();
    }
  }

  function end() {
    clearTimeout(retryTimer);
    retryTimer = null;
    if (!running) return;
    stopping = true;
    try { rec.abort(); } catch { /* already ending */ }
  }

  // A session ended on its own: start again after the back-off, and never more than six times
  // in any minute.
  function scheduleRestart() {
    const now = performance.now();
    restarts = restarts.filter((t) => now - t < 60000);
    let wait = failures ? Math.min(FIRST_RETRY_MS * 2 ** (failures - 1), LONGEST_RETRY_MS) : CLEAN_RESTART_MS;
    if (restarts.length >= RESTARTS_PER_MINUTE) wait = Math.max(wait, restarts[0] + 60000 - now);
    mark('waiting');
    retryTimer = setTimeout(() => {
      retryTimer = null;
      if (!wanted() || document.hidden) {
        settle();
        return;
      }
      restarts.push(performance.now());
      begin();
    }, wait);
  }

  // Brings the session in line with the page: running when wanted, ended when not.
  function settle() {
    if (!on) {
      end();
      mark('off');
      return;
    }
    if (wanted() && document.hidden && !running) {
      clearTimeout(retryTimer);
      retryTimer = null;
      mark('paused');
      return;
    }
    if (wanted()) {
      if (retryTimer === null) begin();
      mark();
      return;
    }
    end();
    mark('paused');
  }

  function refuse() {
    on = false;
    box.checked = false;
    remember(false);
    end();
    mark('off');
    P.setStatus(REFUSED);
  }

  // ---------- what the session hears ----------
  function onResult(e) {
    const results = (e && e.results) || [];
    const from = Math.max((e && e.resultIndex) || 0, results.length - RESULTS_LOOKED_AT);
    for (let i = from; i < results.length; i++) {
      const res = results[i];
      if (!res || !res.isFinal) continue; // interim words decide nothing: they may still change
      const alt = res[0];
      const text = alt && typeof alt.transcript === 'string' ? alt.transcript.slice(0, TEXT_LIMIT) : '';
      failures = 0;
      if (heard(text)) return;
    }
  }

  // One final utterance; true when it started something.
  function heard(text) {
    const speaking = P.state() === 'speaking';
    const spoken = speaking ? P.spokenText() : (performance.now() < lastSpoken.until ? lastSpoken.text : '');
    if (spoken && isEcho(text, spoken)) return false;
    const what = parseHeard(text);
    if (!what) return false;
    if (what.stop) {
      if (P.hooks.finalText(text)) return true; // a ringing reminder takes it as its answer
      if (!speaking) return false;
      P.hush();
      return true;
    }
    if (what.command) {
      P.ask(what.command); // cuts a reply that is still spoken, as any new turn does
      return true;
    }
    P.hush();
    chime();
    P.listen();
    return true;
  }

  // ---------- the soft chime for the name alone ----------
  let audio = null;
  function chime() {
    try {
      if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
      const t0 = audio.currentTime;
      const o = audio.createOscillator();
      const g = audio.createGain();
      o.frequency.value = 880;
      g.gain.setValueAtTime(0.0001, t0);
      g.gain.exponentialRampToValueAtTime(0.06, t0 + 0.02);
      g.gain.exponentialRampToValueAtTime(0.0001, t0 + 0.25);
      o.connect(g);
      g.connect(audio.destination);
      o.onended = () => {
        o.disconnect();
        g.disconnect();
      };
      o.start(t0);
      o.stop(t0 + 0.3);
    } catch {
      // no sound: the listening state still shows
    }
  }

  // ---------- the page's side ----------
  P.hooks.stateChanged = (s, was) => {
    if (was === 'speaking' && s !== 'speaking') lastSpoken = { text: P.spokenText(), until: performance.now() + ECHO_GRACE_MS };
    settle();
  };
  // A click or Space takes the microphone: the session ends first, then the turn's starts.
  P.hooks.freeMic = () => {
    clearTimeout(retryTimer);
    retryTimer = null;
    if (!running) {
      setTimeout(settle, 0); // a turn that did not start wants the session back
      return Promise.resolve();
    }
    return new Promise((resolve) => {
      held = resolve;
      stopping = true;
      try { rec.abort(); } catch { /* already ending */ }
      // a service that never reports the end must not keep the turn waiting
      setTimeout(() => {
        if (held !== resolve) return;
        held = null;
        running = false;
        rec = null; // a fresh session object next time; the old one's end is ignored
        resolve();
        setTimeout(settle, 0);
      }, 1500);
    });
  };

  box.checked = on;
  box.disabled = !SR;
  box.addEventListener('change', () => {
    on = box.checked;
    remember(on);
    failures = 0;
    restarts = [];
    settle();
  });
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) settle();
  });

  mark('off');
  settle();
})();
