'use strict';
// Timers, alarms and reminders on the page: the countdown chips of the active timers, the
// server's push of due items and notices (read with fetch rather than EventSource, so the page
// itself chooses when to reconnect and stops for good without a key), the chime and the due card.
// It leans on app.js only through window.yaroPage.
(() => {
  const P = window.yaroPage;
  if (!P) return;

  const RECONNECT_MS = 1000; // first back-off after the event stream drops, doubled per failure…
  const RECONNECT_MAX_MS = 30000; // …up to this
  const CHIME_EVERY_MS = 4000; // a ring repeats its chime this often…
  const CHIME_TIMES = 15; // …this many times at most, then the card waits quietly
  const STOP_WORDS = new Set(['خلاص', 'وقف', 'stop']);
  const POWER_KINDS = new Set(['shutdown', 'restart']); // scheduled: a countdown with «الغي»
  const POWER_COUNTDOWN_MS = 60000; // the server carries it out this long after it fell due

  // Drawn rather than taken from an emoji font, which some machines lack.
  const CLOCK = '<svg viewBox="0 0 24 24" width="14" height="14" focusable="false"><circle cx="12" cy="13" r="8" fill="none" ' +
    'stroke="currentColor" stroke-width="2"/><path d="M12 9v4l2.5 2.5M9.5 2.5h5" fill="none" stroke="currentColor" ' +
    'stroke-width="2" stroke-linecap="round"/></svg>';
  const BELL = '<svg viewBox="0 0 24 24" width="24" height="24" focusable="false"><path d="M6 16.5V11a6 6 0 0 1 12 0v5.5l1.6 1.9H4.4z" ' +
    'fill="none" stroke="currentColor" stroke-width="1.8" stroke-linejoin="round"/><path d="M10 20.5a2.2 2.2 0 0 0 4 0" ' +
    'fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round"/></svg>';
  // Two arrows chasing each other: an item that comes back (every day, every two hours).
  const REPEAT = '<svg viewBox="0 0 24 24" width="14" height="14" focusable="false"><path d="M4 11a7 7 0 0 1 12.5-4.3M20 13a7 7 0 0 1-12.5 4.3" ' +
    'fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/><path d="M17 3v4h-4M7 21v-4h4" fill="none" ' +
    'stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></svg>';
  const isObj = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  const textOf = (v) => (typeof v === 'string' ? v : '');

  // ---------- the page's parts, made here so index.html keeps one script line ----------
  const tray = document.createElement('div');
  tray.id = 'timerTray';
  tray.className = 'timer-tray';
  tray.setAttribute('aria-live', 'off');
  (document.querySelector('.topbar') || document.body).appendChild(tray);

  const dueModal = document.createElement('div');
  dueModal.id = 'dueModal';
  dueModal.className = 'modal due';
  dueModal.innerHTML =
    '<div class="glass card due-card" role="alertdialog" aria-labelledby="dueText">' +
    '<div class="card-ico due-ico" aria-hidden="true">' + BELL + '</div>' +
    '<div class="card-text" id="dueText"></div>' +
    '<div class="due-repeat" id="dueRepeat" hidden><span aria-hidden="true">' + REPEAT + '</span>بيتكرر</div>' +
    '<div class="due-countdown" id="dueCountdown" hidden></div>' +
    '<div class="row"><button class="btn primary" id="dueAck" type="button">تمام</button>' +
    '<button class="btn" id="dueSnooze" type="button">كمان 5 دقايق</button>' +
    '<button class="btn primary" id="dueCancel" type="button" hidden>الغي</button></div>' +
    '</div>';
  document.body.insertBefore(dueModal, document.querySelector('body > script'));
  const dueText = dueModal.querySelector('#dueText');
  const dueCountdown = dueModal.querySelector('#dueCountdown');
  const dueRepeat = dueModal.querySelector('#dueRepeat');
  const dueAck = dueModal.querySelector('#dueAck');
  const dueSnooze = dueModal.querySelector('#dueSnooze');
  const dueCancel = dueModal.querySelector('#dueCancel');

  // ---------- timer chips ----------
  let clockSkew = 0; // server time minus page time, from the last list
  let timers = []; // {id, due, duration} of the timers still counting down
  let repeating = []; // {id, rule, text} of the alarms and reminders that come back
  let tickTimer = null;
  const serverNow = () => Date.now() + clockSkew;

  function formatLeft(ms) {
    const s = Math.max(0, Math.ceil(ms / 1000));
    const h = Math.floor(s / 3600);
    const m = Math.floor((s % 3600) / 60);
    const pad = (n) => String(n).padStart(2, '0');
    return h > 0 ? h + ':' + pad(m) + ':' + pad(s % 60) : m + ':' + pad(s % 60);
  }

  // A repeating item's chip: the repeat mark and its rule ("كل يوم 7 الصبح"), its words as the
  // title; × cancels the rule itself.
  function repeatChip(r) {
    const chip = document.createElement('div');
    chip.className = 'timer-chip repeat-chip';
    chip.dataset.id = r.id;
    chip.title = r.text ? r.rule + ': ' + r.text : r.rule;
    chip.innerHTML = '<span class="timer-ico" aria-hidden="true">' + REPEAT + '</span><span class="repeat-rule"></span>' +
      '<button class="timer-x" type="button" title="الغي التكرار" aria-label="الغي التكرار">×</button>';
    chip.querySelector('.repeat-rule').textContent = r.rule;
    chip.querySelector('.timer-x').addEventListener('click', () => cancelTimer(r.id));
    return chip;
  }

  function renderChips() {
    const now = serverNow();
    const keep = new Set(timers.map((t) => t.id).concat(repeating.map((r) => r.id)));
    for (const chip of Array.from(tray.children)) {
      if (!keep.has(chip.dataset.id)) chip.remove();
    }
    for (const r of repeating) {
      if (!tray.querySelector('[data-id="' + CSS.escape(r.id) + '"]')) tray.appendChild(repeatChip(r));
    }
    for (const t of timers) {
      let chip = tray.querySelector('[data-id="' + CSS.escape(t.id) + '"]');
      if (!chip) {
        chip = document.createElement('div');
        chip.className = 'timer-chip';
        chip.dataset.id = t.id;
        chip.innerHTML = '<span class="timer-ico" aria-hidden="true">' + CLOCK + '</span><span class="timer-left"></span>' +
          '<button class="timer-x" type="button" title="الغي التايمر" aria-label="الغي التايمر">×</button>';
        chip.querySelector('.timer-x').addEventListener('click', () => cancelTimer(t.id));
        tray.appendChild(chip);
      }
      chip.querySelector('.timer-left').textContent = formatLeft(t.due - now);
    }
    tray.classList.toggle('on', timers.length + repeating.length > 0);
    scheduleTick(now);
  }

  // One timeout, set for the moment the soonest shown second changes; none at all when no timer
  // is still counting, so an idle page does no work.
  function scheduleTick(now) {
    clearTimeout(tickTimer);
    tickTimer = null;
    let wait = Infinity;
    for (const t of timers) {
      const left = t.due - now;
      if (left <= 0) continue;
      const toNext = left % 1000 || 1000;
      wait = Math.min(wait, toNext);
    }
    if (wait === Infinity) return;
    tickTimer = setTimeout(() => {
      tickTimer = null;
      renderChips();
    }, wait + 5);
  }

  let listAsked = 0;
  async function refreshList() {
    const asked = ++listAsked;
    let d;
    try {
      d = await P.fetchJSON('/api/reminders');
    } catch {
      return;
    }
    if (asked !== listAsked) return; // a newer list was asked for meanwhile
    if (typeof d.now === 'number') clockSkew = d.now - Date.now();
    const items = Array.isArray(d.items) ? d.items : [];
    // A ring answered elsewhere (acknowledged or snoozed in another window, cancelled by voice)
    // leaves the card too: its item is gone or falls due at another time.
    const dueOf = new Map(items.filter(isObj).map((it) => [it.id, it.due]));
    for (const q of queue.filter((x) => dueOf.get(x.id) !== x.ring)) drop(q.id);
    const now = serverNow();
    timers = items
      .filter((it) => isObj(it) && it.kind === 'timer' && typeof it.id === 'string' && typeof it.due === 'number' && it.due > now)
      .map((it) => ({ id: it.id, due: it.due, duration: it.duration }));
    repeating = items
      .filter((it) => isObj(it) && typeof it.id === 'string' && typeof it.repeat === 'string' && it.repeat)
      .map((it) => ({ id: it.id, rule: it.repeat, text: textOf(it.text) }));
    renderChips();
  }

  function cancelTimer(id) {
    timers = timers.filter((t) => t.id !== id);
    repeating = repeating.filter((r) => r.id !== id);
    renderChips();
    P.postJSON('/api/reminders/cancel', { id }).catch(() => {}).finally(refreshList);
  }

  // ---------- the chime ----------
  let chimeCtx = null;
  const sounding = new Set(); // oscillators of the chime still playing

  // Three soft bell notes, made here rather than played from a file.
  function chime() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    try {
      if (!chimeCtx) chimeCtx = new AC();
      if (chimeCtx.state === 'suspended') chimeCtx.resume().catch(() => {});
      const c = chimeCtx;
      const t0 = c.currentTime + 0.02;
      [[880, 0], [1108.73, 0.22], [1318.51, 0.44]].forEach(([freq, at]) => {
        for (const [mult, level] of [[1, 0.22], [2.76, 0.05]]) {
          const o = c.createOscillator();
          const g = c.createGain();
          o.type = 'sine';
          o.frequency.value = freq * mult;
          g.gain.setValueAtTime(0.0001, t0 + at);
          g.gain.exponentialRampToValueAtTime(level, t0 + at + 0.015);
          g.gain.exponentialRampToValueAtTime(0.0001, t0 + at + 1.1);
          o.connect(g);
          g.connect(c.destination);
          sounding.add(o);
          o.onended = () => {
            sounding.delete(o);
            o.disconnect();
            g.disconnect();
          };
          o.start(t0 + at);
          o.stop(t0 + at + 1.15);
        }
      });
    } catch {
      // No sound: the card and the spoken sentence still tell the user.
    }
  }

  function hushChime() {
    for (const o of Array.from(sounding)) {
      try { o.stop(); } catch { /* not started yet or already stopped */ }
    }
  }

  // ---------- ringing ----------
  // Each ring sounds in one window (the server picks it: `sound` in the due event) and shows its
  // card in every window; answering it in one closes the card everywhere.
  const queue = []; // due rings waiting for the user, the one on the card first
  const answered = []; // rings answered here, until the server has heard (a reconnect offers them)
  const ringKey = (id, ring) => id + '@' + ring;
  let ringTimer = null;
  let chimesLeft = 0;

  function ringStep() {
    ringTimer = null;
    if (!queue.length || chimesLeft <= 0) return;
    chimesLeft--;
    if (P.state() !== 'speaking') chime();
    ringTimer = setTimeout(ringStep, CHIME_EVERY_MS);
  }

  // Chimes for the ring on the card when this window is the one that sounds it.
  function startRing() {
    clearTimeout(ringTimer);
    ringTimer = null;
    chimesLeft = queue.length && queue[0].loud ? CHIME_TIMES : 0;
    ringStep();
  }

  function stopRing() {
    clearTimeout(ringTimer);
    ringTimer = null;
    chimesLeft = 0;
    hushChime();
  }

  // A scheduled shutdown or restart counts down to the moment the server carries it out; its
  // card offers only «الغي».
  let countdownTimer = null;
  function renderCountdown() {
    clearTimeout(countdownTimer);
    countdownTimer = null;
    const top = queue[0];
    if (!top || !top.power) return;
    const left = top.until - serverNow();
    dueCountdown.textContent = formatLeft(left);
    if (left > 0) countdownTimer = setTimeout(renderCountdown, (left % 1000 || 1000) + 5);
  }

  // The card takes the focus while it shows (Space and Enter answer it) and gives it back after.
  let focusBefore = null;
  function showCard() {
    const top = queue[0];
    if (!top) {
      clearTimeout(countdownTimer);
      const had = dueModal.contains(document.activeElement);
      dueModal.classList.remove('on');
      if (had && focusBefore && focusBefore.isConnected) focusBefore.focus();
      else if (had) document.activeElement.blur();
      focusBefore = null;
      return;
    }
    dueText.textContent = top.say;
    dueRepeat.hidden = !top.repeats;
    dueAck.hidden = top.power;
    dueSnooze.hidden = top.power;
    dueCancel.hidden = !top.power;
    dueCountdown.hidden = !top.power;
    dueModal.classList.toggle('power', top.power);
    if (!dueModal.classList.contains('on')) {
      focusBefore = document.activeElement === document.body ? null : document.activeElement;
      dueModal.classList.add('on');
    }
    (top.power ? dueCancel : dueAck).focus();
    renderCountdown();
  }

  function onDue(d) {
    if (!isObj(d)) return;
    const id = textOf(d.id);
    const say = textOf(d.say);
    const ring = typeof d.ring === 'number' ? d.ring : 0;
    if (!id || answered.includes(ringKey(id, ring))) return; // answered here, the server not told yet
    const held = queue.find((q) => q.id === id);
    if (held && held.ring === ring) return; // already on the card or waiting (a reconnect)
    if (held) drop(id); // an earlier ring of a snoozed item
    const loud = d.sound === true;
    const kind = textOf(d.kind);
    const power = POWER_KINDS.has(kind);
    // A shutdown's minute on the card counts from its ring.
    const repeats = d.repeats === true; // the ring of an item that comes back: marked on the card
    queue.push({ id, ring, kind, say, loud, power, repeats, until: (ring || serverNow()) + POWER_COUNTDOWN_MS });
    showCard();
    if (queue.length === 1) startRing();
    if (loud && say) {
      P.showReply(say);
      P.speak(say);
    }
    refreshList();
  }

  // Takes an item off the card; the ring stops with it and starts again for the next one.
  function drop(id) {
    const i = queue.findIndex((q) => q.id === id);
    if (i < 0) return;
    const [gone] = queue.splice(i, 1);
    if (i > 0) return;
    stopRing();
    if (gone.loud) P.hush();
    showCard();
    if (queue.length) startRing();
  }

  // The user has answered the card on top: tell the server.
  function answer(path) {
    if (!queue.length) return;
    const { id, ring } = queue[0];
    answered.push(ringKey(id, ring));
    if (answered.length > 64) answered.shift();
    drop(id);
    P.postJSON(path, { id }).catch(() => {}).finally(refreshList);
  }

  // Stopping the ring (microphone, Escape, or a spoken «خلاص») ends the item as «تمام» does:
  // the user has heard it.
  function stopByUser() {
    if (!queue.length) return false;
    answer('/api/reminders/ack');
    return true;
  }

  dueAck.addEventListener('click', () => answer('/api/reminders/ack'));
  dueSnooze.addEventListener('click', () => answer('/api/reminders/snooze'));
  dueCancel.addEventListener('click', () => answer('/api/reminders/cancel'));
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && queue.length) {
      e.preventDefault();
      stopByUser();
    }
  });
  P.hooks.micPress = stopByUser;
  P.hooks.ringing = () => queue.some((q) => q.loud); // this window speaks a ring
  P.hooks.finalText = (text) => {
    if (!queue.length) return false;
    const word = String(text).toLowerCase().replace(/[\s.!?؟،,]+/g, ' ').trim();
    if (!STOP_WORDS.has(word)) return false;
    stopByUser();
    return true;
  };

  // ---------- notices ----------
  // A sentence the server tells one window unasked (the battery running low): shown, and
  // spoken unless this window is speaking a ring, whose words it would cut off.
  function onNotice(d) {
    const say = isObj(d) ? textOf(d.say) : '';
    if (!say) return;
    P.showReply(say);
    if (!queue.some((q) => q.loud)) P.speak(say);
  }

  // ---------- the event stream ----------
  function handleEvent(name, data) {
    let d = {};
    try { d = data ? JSON.parse(data) : {}; } catch { return; }
    if (name === 'due') onDue(d);
    else if (name === 'notice') onNotice(d);
    else if (name === 'changed') refreshList();
  }

  // Splits the text/event-stream into events; comment lines (the keep-alive) are skipped.
  function parseBlock(block) {
    let name = 'message';
    const data = [];
    for (const line of block.split('\n')) {
      if (!line || line.startsWith(':')) continue;
      const colon = line.indexOf(':');
      const field = colon < 0 ? line : line.slice(0, colon);
      let value = colon < 0 ? '' : line.slice(colon + 1);
      if (value.startsWith(' ')) value = value.slice(1);
      if (field === 'event') name = value;
      else if (field === 'data') data.push(value);
    }
    if (data.length) handleEvent(name, data.join('\n'));
  }

  let retryMs = RECONNECT_MS;
  async function listen() {
    let locked = false;
    try {
      const r = await fetch('/api/events', { headers: { Accept: 'text/event-stream' }, cache: 'no-store' });
      if (r.status === 401) {
        locked = true;
        P.lost(Object.assign(new Error('status 401'), { status: 401 }));
      }
      if (r.ok && r.body) {
        P.reached();
        retryMs = RECONNECT_MS;
        const reader = r.body.getReader();
        const dec = new TextDecoder();
        let buf = '';
        for (;;) {
          const { value, done } = await reader.read();
          if (done) break;
          buf += dec.decode(value, { stream: true }).replace(/\r\n?/g, '\n');
          let end;
          while ((end = buf.indexOf('\n\n')) >= 0) {
            parseBlock(buf.slice(0, end));
            buf = buf.slice(end + 2);
          }
        }
      }
    } catch (e) {
      P.lost(e); // dropped: connect again below
    }
    // Without the key nothing will ever answer; the page already says so.
    if (locked) return;
    const wait = retryMs;
    retryMs = Math.min(retryMs * 2, RECONNECT_MAX_MS);
    setTimeout(() => {
      refreshList();
      listen();
    }, wait);
  }

  refreshList().finally(listen);
})();
