// Installed in every frame before the page's script runs: stand-ins for what headless Chromium
// lacks (speech recognition, speech synthesis, audio playback) that record what the page asked
// of them and let a test fire results, errors and ends through window.__fake.
export function installStandIns(opt) {
  if (window.top !== window) return; // the embedded player frame keeps the real browser
  if (!/^https?:$/.test(location.protocol)) return; // blank start pages
  const F = (window.__fake = {
    log: [],
    recs: [],
    utterances: [],
    audios: [],
    cancels: 0,
    micRequests: [],
    rafPending: new Set(),
    rafCalls: 0,
    closed: null,
    audioMode: opt.audioMode || 'end',
    now: () => performance.now(),
  });

  if (opt.storage && !sessionStorage.getItem('__seeded')) {
    sessionStorage.setItem('__seeded', '1');
    for (const [k, v] of Object.entries(opt.storage)) {
      if (v === null) localStorage.removeItem(k);
      else localStorage.setItem(k, v);
    }
  }

  // ----- speech recognition -----
  // A continuous session keeps its final results and reports them all with each event, the new
  // ones from resultIndex on, as the browser does. `which` picks the session a helper drives:
  // 'wake' the newest continuous one, 'turn' the newest single-utterance one, default the newest.
  class FakeRecognition {
    constructor() {
      this.lang = '';
      this.continuous = undefined;
      this.interimResults = undefined;
      this.maxAlternatives = undefined;
      this.running = false;
      this.starts = 0;
      this.finals = [];
      this.onstart = this.onresult = this.onerror = this.onend = null;
      F.recs.push(this);
    }
    start() {
      if (this.running) throw new DOMException('recognition has already started', 'InvalidStateError');
      this.running = true;
      this.starts++;
      this.finals = [];
      F.log.push(this.continuous ? 'sr.start:wake' : 'sr.start');
      setTimeout(() => this.running && this.onstart && this.onstart(new Event('start')), 0);
    }
    stop() {
      F.log.push(this.continuous ? 'sr.stop:wake' : 'sr.stop');
      if (this.running) setTimeout(() => F.srEnd(this), 0);
    }
    abort() {
      F.log.push(this.continuous ? 'sr.abort:wake' : 'sr.abort');
      if (this.running) setTimeout(() => F.srEnd(this), 0);
    }
  }
  const rec = (which) => {
    if (which && typeof which === 'object') return which;
    const pool = which === 'wake' ? F.recs.filter((r) => r.continuous)
      : which === 'turn' ? F.recs.filter((r) => !r.continuous) : F.recs;
    return pool[pool.length - 1];
  };
  F.wakeRunning = () => F.recs.some((r) => r.continuous && r.running);
  F.wakeStarts = () => F.recs.filter((r) => r.continuous).reduce((n, r) => n + r.starts, 0);
  F.srResult = (text, isFinal, which) => {
    const r = rec(which);
    const result = [{ transcript: text, confidence: 0.9 }];
    result.isFinal = !!isFinal;
    const results = r.continuous ? [...r.finals, result] : [result];
    const resultIndex = results.length - 1;
    if (r.continuous && isFinal) r.finals.push(result);
    r.onresult({ resultIndex, results });
  };
  F.srError = (code, which) => {
    const r = rec(which);
    r.onerror({ error: code });
    F.srEnd(r);
  };
  F.srEnd = (which) => {
    const r = rec(which);
    if (!r || !r.running) return;
    r.running = false;
    r.onend && r.onend(new Event('end'));
  };
  for (const name of ['SpeechRecognition', 'webkitSpeechRecognition']) {
    Object.defineProperty(window, name, {
      value: opt.recognition === false ? undefined : FakeRecognition,
      configurable: true,
      writable: true,
    });
  }

  // ----- speech synthesis -----
  class FakeUtterance {
    constructor(text) {
      this.text = text;
      this.lang = '';
      this.rate = 1;
      this.voice = null;
      this.onend = this.onerror = null;
    }
  }
  F.speechEnd = () => {
    const u = F.speaking;
    if (!u) return false;
    F.speaking = null;
    u.onend && u.onend(new Event('end'));
    return true;
  };
  const synth = {
    getVoices: () => (opt.voices || []).map((v) => ({ ...v })),
    speak(u) {
      F.utterances.push({ text: u.text, lang: u.lang, rate: u.rate, voice: u.voice ? u.voice.name : null });
      F.log.push('say:' + u.text);
      F.speaking = u;
      if (opt.speechMs != null) {
        setTimeout(() => { if (F.speaking === u) F.speechEnd(); }, opt.speechMs);
      }
    },
    cancel() {
      F.cancels++;
      const u = F.speaking;
      F.speaking = null;
      if (u && u.onerror) u.onerror({ error: 'interrupted' });
    },
    pause() {},
    resume() {},
    addEventListener() {},
    removeEventListener() {},
  };
  Object.defineProperty(window, 'speechSynthesis', {
    value: opt.synthesis === false ? undefined : synth,
    configurable: true,
  });
  window.SpeechSynthesisUtterance = opt.synthesis === false ? undefined : FakeUtterance;

  // ----- audio playback -----
  class FakeAudio {
    constructor(src) {
      this.src = src;
      this.paused = true;
      this.onended = this.onerror = null;
      this.body = fetch(src).then((r) => r.text()).catch(() => '(unreadable)');
      F.audios.push(this);
    }
    play() {
      this.paused = false;
      return this.body.then((b) => {
        F.log.push('play:' + b);
        // a failure mode may be limited to the chunks that contain opt.audioOnly
        const mode = opt.audioOnly && !b.includes(opt.audioOnly) ? 'end' : F.audioMode;
        if (mode === 'refuse') throw new DOMException('play() refused', 'NotAllowedError');
        if (mode === 'error') setTimeout(() => this.onerror && this.onerror(new Event('error')), 0);
        if (mode === 'end') setTimeout(() => F.audioEnd(this), opt.audioMs ?? 10);
      });
    }
    pause() {
      if (!this.paused) F.log.push('pause');
      this.paused = true;
    }
  }
  F.audioEnd = (a = F.audios[F.audios.length - 1]) => {
    if (!a || a.paused) return false;
    a.paused = true;
    a.onended && a.onended(new Event('ended'));
    return true;
  };
  window.Audio = FakeAudio;

  // ----- microphone -----
  if (navigator.mediaDevices) {
    const real = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
    navigator.mediaDevices.getUserMedia = (c) => {
      F.micRequests.push(JSON.parse(JSON.stringify(c)));
      if (opt.mic === 'refuse') return Promise.reject(new DOMException('Permission denied', 'NotAllowedError'));
      return real(c).then((s) => {
        F.stream = s;
        return s;
      });
    };
  }

  // ----- animation frames: the waveform is the page's only user of them -----
  const raf = window.requestAnimationFrame.bind(window);
  const caf = window.cancelAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => {
    F.rafCalls++;
    const id = raf((t) => {
      F.rafPending.delete(id);
      cb(t);
    });
    F.rafPending.add(id);
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    F.rafPending.delete(id);
    caf(id);
  };
  F.waveRunning = () => F.rafPending.size;

  // ----- page visibility -----
  F.setHidden = (hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  };

  // ----- the conversation state over time, in page time -----
  F.states = [];
  new MutationObserver((records) => {
    for (const r of records) {
      if (r.target === document.body) F.states.push([document.body.dataset.state, performance.now()]);
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-state'] });

  // ----- messages the page receives (from the embedded player among others) -----
  F.messages = [];
  window.addEventListener('message', (e) => F.messages.push({ origin: e.origin, data: e.data }));

  // ----- window closing -----
  const close = window.close.bind(window);
  window.close = () => {
    F.closed = performance.now();
    F.log.push('close');
    close();
  };
}
