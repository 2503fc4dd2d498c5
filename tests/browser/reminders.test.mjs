// Timers and reminders on the page, against the real server: set by voice through /api/ask,
// rung through the event stream, answered on the card, counted down on the chips.
import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { openPage, sleep, typeLine } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const TIMER_SET = 'تمام يا دابيل، تايمر 3 ثواني بدأ.';
const TIMER_DUE = 'التايمر بتاع 3 ثواني خلص يا دابيل.';
const RING_WAIT = 20000; // a 3-second timer, with room for a busy machine

// Installed before the page's scripts: counts what keeps a page busy (timeouts, intervals)
// and what the chime plays (oscillators started, and those still sounding).
function instrument(skewMs) {
  const R = (window.__rem = { pending: new Set(), timeoutCalls: 0, intervalCalls: 0, started: 0, sounding: 0 });
  const st = window.setTimeout.bind(window);
  const ct = window.clearTimeout.bind(window);
  const si = window.setInterval.bind(window);
  window.setTimeout = (fn, ms, ...rest) => {
    R.timeoutCalls++;
    const id = st((...a) => {
      R.pending.delete(id);
      if (typeof fn === 'function') fn(...a);
    }, ms, ...rest);
    R.pending.add(id);
    return id;
  };
  window.clearTimeout = (id) => {
    R.pending.delete(id);
    ct(id);
  };
  window.setInterval = (...a) => {
    R.intervalCalls++;
    return si(...a);
  };
  const start = AudioScheduledSourceNode.prototype.start;
  OscillatorNode.prototype.start = function (...a) {
    R.started++;
    R.sounding++;
    this.addEventListener('ended', () => R.sounding--);
    return start.apply(this, a);
  };
  // a page clock that is off: the chips must count from the server's "now"
  if (skewMs) {
    const now = Date.now;
    Date.now = () => now() + skewMs;
  }
}

const withInstruments = (skewMs = 0) => ({ clock: (page) => page.addInitScript(instrument, skewMs) });

// Asks the server directly, with the key, as a local tool would.
async function api(method, path, body) {
  const r = await fetch(live.server.url + path, {
    method,
    headers: { 'X-Yaro-Key': live.server.key, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  assert.equal(r.status, 200, method + ' ' + path);
  return r.json();
}
const ask = (text) => api('POST', '/api/ask', { text });
const list = () => api('GET', '/api/reminders');

// Each test starts with no item left over from another one.
beforeEach(async () => {
  for (const { id } of (await list()).items) await api('POST', '/api/reminders/cancel', { id });
});

const cardOn = () => document.getElementById('dueModal').classList.contains('on');
const card = (h) => h.fake(() => ({
  on: document.getElementById('dueModal').classList.contains('on'),
  text: document.getElementById('dueText').textContent,
  buttons: [...document.querySelectorAll('#dueModal button')].filter((b) => !b.hidden).map((b) => b.textContent),
}));
const chips = (h) => h.page.$$eval('#timerTray .timer-chip', (cs) => cs.map((c) => [c.dataset.id, c.querySelector('.timer-left').textContent]));
const posted = (h, path) => h.sent(path).map((r) => JSON.parse(r.body));
// Polls a condition on this side (requests seen, the server's list) until it holds.
async function eventually(fn, timeout = 5000) {
  for (const end = Date.now() + timeout; !(await fn());) {
    if (Date.now() > end) assert.fail('never came true: ' + fn);
    await sleep(20);
  }
}
const seconds = (text) => text.split(':').reduce((a, x) => a * 60 + Number(x), 0);

// Waits for the card to ring the one pending item; returns that item's id.
async function waitRing(h) {
  await h.until(cardOn, null, RING_WAIT);
  const { items } = await list();
  const rung = items.filter((it) => it.rung);
  assert.equal(rung.length, 1, JSON.stringify(items));
  return rung[0].id;
}

// The chime has gone quiet and plays no more.
async function assertQuiet(h) {
  await h.until(() => window.__rem.sounding === 0);
  const started = await h.fake(() => window.__rem.started);
  await sleep(5000); // longer than the pause between two chimes
  assert.equal(await h.fake(() => window.__rem.started), started, 'the chime played again after it was stopped');
}

describe('a due timer', () => {
  test('a 3-second timer set by voice rings, speaks, snoozes to a chip five minutes ahead, and its chip cancels it', async () => {
    const h = await openPage(live.browser, live.server, withInstruments());
    await typeLine(h, 'تايمر 3 ثواني');
    await h.until((x) => document.getElementById('replyText').textContent === x, TIMER_SET);
    const id = await waitRing(h);

    assert.deepEqual(await card(h), { on: true, text: TIMER_DUE, buttons: ['تمام', 'كمان 5 دقايق'] });
    await h.until((x) => window.__fake.utterances.some((u) => u.text === x), TIMER_DUE);
    assert.equal(await h.reply(), TIMER_DUE);
    assert.deepEqual((await h.chat()).at(-1), ['yaro', TIMER_DUE]);
    // the chime is made in the page and repeats while nobody answers
    await h.until(() => window.__rem.started >= 12, null, RING_WAIT);

    await h.page.click('#dueSnooze');
    assert.equal((await card(h)).on, false);
    await h.until(() => document.querySelectorAll('#timerTray .timer-chip').length === 1);
    await eventually(() => posted(h, '/api/reminders/snooze').length === 1);
    assert.deepEqual(posted(h, '/api/reminders/snooze'), [{ id }]);
    assert.deepEqual(posted(h, '/api/reminders/ack'), []);
    const { now, items } = await list();
    assert.deepEqual(items.map((it) => [it.id, it.kind]), [[id, 'timer']]);
    const ahead = items[0].due - now;
    assert.ok(ahead > 280000 && ahead <= 300000, 'snoozed for five minutes: ' + ahead);
    const [[chipId, left]] = await chips(h);
    assert.equal(chipId, id);
    assert.match(left, /^[45]:[0-5]\d$/);
    assert.ok(seconds(left) > 270 && seconds(left) <= 300, left);
    await assertQuiet(h);

    await h.page.click('#timerTray .timer-x');
    await h.until(() => document.querySelectorAll('#timerTray .timer-chip').length === 0);
    await eventually(() => posted(h, '/api/reminders/cancel').length === 1);
    assert.deepEqual(posted(h, '/api/reminders/cancel'), [{ id }]);
    await eventually(async () => (await list()).items.length === 0);
    await h.until(() => window.__rem.pending.size === 0);
    assert.equal(await h.page.isVisible('#timerTray'), false);
    await h.done();
  });

  test('«تمام» dismisses it for every window: the server forgets it and the other window closes its card', async () => {
    const h = await openPage(live.browser, live.server, withInstruments());
    await typeLine(h, 'set a timer for 3 seconds');
    await h.until((x) => document.getElementById('replyText').textContent === x, TIMER_SET);
    const id = await waitRing(h);
    // a window opened while it rings shows the card at once, but the ring was heard already:
    // no chime and no sentence there, the ordinary greeting instead
    const h2 = await openPage(live.browser, live.server, withInstruments());
    await h2.until(cardOn, null, RING_WAIT);
    assert.equal((await card(h2)).text, TIMER_DUE);
    await h2.until(() => performance.now() > 1500); // past the moment the greeting would come
    assert.ok(!(await h2.fake(() => window.__fake.utterances.map((u) => u.text))).includes(TIMER_DUE));
    assert.equal(await h2.fake(() => window.__rem.started), 0);

    await h2.page.click('#dueAck');
    assert.equal((await card(h2)).on, false);
    await h.until(() => !document.getElementById('dueModal').classList.contains('on'));
    assert.deepEqual(posted(h2, '/api/reminders/ack'), [{ id }]);
    assert.deepEqual((await list()).items, []);
    assert.deepEqual(posted(h, '/api/reminders/ack'), []);
    await assertQuiet(h);
    await h2.until(() => window.__rem.sounding === 0);
    await h2.done();
    await h.done();
  });
});

describe('a scheduled restart', () => {
  test('when due the card counts down its minute and offers only «الغي», which cancels it', async () => {
    const h = await openPage(live.browser, live.server, withInstruments());
    const asked = await ask('اعمل ريستارت بعد ثانيتين');
    assert.equal(asked.say, 'متأكد إنك عايز تعمل ريستارت بعد ثانيتين؟');
    assert.deepEqual(await api('POST', '/api/confirm', { id: asked.pending, yes: true }), {
      done: true,
      say: 'تمام، هعمل ريستارت بعد ثانيتين.',
    });
    const id = await waitRing(h);
    assert.deepEqual(await card(h), { on: true, text: 'الجهاز هيعمل ريستارت كمان دقيقة يا دابيل.', buttons: ['الغي'] });
    const countdown = () => document.getElementById('dueCountdown').textContent;
    const first = await h.fake(countdown);
    assert.match(first, /^(0:[0-5]\d|1:00)$/);
    await h.until((x) => document.getElementById('dueCountdown').textContent !== x, first);
    assert.ok(seconds(await h.fake(countdown)) < seconds(first), 'it counts down');

    await h.page.click('#dueCancel');
    assert.equal((await card(h)).on, false);
    await eventually(() => posted(h, '/api/reminders/cancel').length === 1);
    assert.deepEqual(posted(h, '/api/reminders/cancel'), [{ id }]);
    assert.deepEqual(posted(h, '/api/reminders/ack'), []);
    assert.deepEqual((await list()).items, []);
    await assertQuiet(h);
    await h.done();
  });
});

describe('the event stream', () => {
  test('a dropped stream comes back and does not ring the same item twice', async () => {
    const h = await openPage(live.browser, live.server, withInstruments());
    await ask('تايمر 3 ثواني');
    await waitRing(h);
    const spoken = () => h.fake((x) => window.__fake.utterances.filter((u) => u.text === x).length, TIMER_DUE);
    await h.until((x) => window.__fake.utterances.some((u) => u.text === x), TIMER_DUE);
    // The server keeps a few streams and closes the oldest past them: these push the page's out.
    const others = [];
    try {
      for (let i = 0; i < 8; i++) {
        const stop = new AbortController();
        const r = await fetch(live.server.url + '/api/events', { headers: { 'X-Yaro-Key': live.server.key }, signal: stop.signal });
        assert.equal(r.status, 200);
        r.body.getReader().read().catch(() => {});
        others.push(stop);
      }
      await eventually(() => h.sent('/api/events').length === 2);
      // events come in order on the new stream: once a later change is shown, the `due` that the
      // server sends first on every connect has been seen
      await ask('تايمر 10 دقايق');
      await h.until(() => document.querySelectorAll('#timerTray .timer-chip').length === 1);
      assert.equal(await spoken(), 1);
      assert.deepEqual(await card(h), { on: true, text: TIMER_DUE, buttons: ['تمام', 'كمان 5 دقايق'] });
      await h.page.click('#dueAck');
      assert.equal((await card(h)).on, false);
      await eventually(async () => (await list()).items.length === 1);
    } finally {
      for (const stop of others) stop.abort();
    }
    await h.done();
  });
});

// How often each window spoke the due sentence and how many chime notes it started.
const heard = async (h) => ({
  spoken: await h.fake((x) => window.__fake.utterances.filter((u) => u.text === x).length, TIMER_DUE),
  chimed: (await h.fake(() => window.__rem.started)) > 0,
});

// Pushes the page's event stream out (the server keeps a few and closes the oldest) and waits
// until the page's new stream has delivered what the server sends first on a connect: events
// come in order, so once a later change is shown the first ones were seen.
async function reconnect(h, marker) {
  const others = [];
  const before = h.sent('/api/events').length;
  for (let i = 0; i < 8; i++) {
    const stop = new AbortController();
    const r = await fetch(live.server.url + '/api/events', { headers: { 'X-Yaro-Key': live.server.key }, signal: stop.signal });
    assert.equal(r.status, 200);
    r.body.getReader().read().catch(() => {});
    others.push(stop);
  }
  // a busy machine may take a while to connect and replay: the waits are for that, not a bound
  await eventually(() => h.sent('/api/events').length === before + 1, RING_WAIT);
  await ask(marker);
  await h.until((n) => document.querySelectorAll('#timerTray .timer-chip').length === n, (await list()).items.filter((it) => it.kind === 'timer' && !it.rung).length, RING_WAIT);
  for (const stop of others) stop.abort();
}

describe('one ring, one sound', () => {
  test('with two windows open it sounds in one, shows in both, and a snooze in either closes both cards', async () => {
    const h1 = await openPage(live.browser, live.server, withInstruments());
    const h2 = await openPage(live.browser, live.server, withInstruments());
    await ask('تايمر 3 ثواني');
    await h1.until(cardOn, null, RING_WAIT);
    await h2.until(cardOn, null, RING_WAIT);
    await eventually(async () => (await heard(h1)).spoken + (await heard(h2)).spoken > 0);
    const loud = (await heard(h2)).spoken ? h2 : h1; // the server picks the newest stream
    const quiet = loud === h1 ? h2 : h1;
    assert.deepEqual(await heard(loud), { spoken: 1, chimed: true });
    assert.deepEqual(await heard(quiet), { spoken: 0, chimed: false });
    assert.equal((await card(quiet)).text, TIMER_DUE);

    await quiet.page.click('#dueSnooze');
    await loud.until(() => !document.getElementById('dueModal').classList.contains('on'));
    assert.equal((await card(quiet)).on, false);
    await loud.until(() => window.__rem.sounding === 0);
    assert.equal(posted(loud, '/api/reminders/snooze').length, 0);
    // the snoozed item is a chip in both; a reconnect does not bring its old ring back
    await reconnect(loud, 'تايمر 20 دقيقة');
    assert.equal((await card(loud)).on, false);
    assert.deepEqual(await heard(loud), { spoken: 1, chimed: true });
    await quiet.done();
    await loud.done();
  });

  test('«تمام» racing a reconnect, and a reconnect after the card closed, never ring it again', async () => {
    // the acknowledgement is held back until the page's stream has come back
    let release;
    const held = new Promise((r) => { release = r; });
    const hold = ['**/api/reminders/ack', async (route) => { await held; await route.continue(); }];
    const h = await openPage(live.browser, live.server, { ...withInstruments(), routes: [hold] });
    await ask('تايمر 3 ثواني');
    await waitRing(h);
    await h.until((x) => window.__fake.utterances.some((u) => u.text === x), TIMER_DUE);
    const chimes = await h.fake(() => window.__rem.started);
    await h.page.click('#dueAck');
    assert.equal((await card(h)).on, false);
    // the server still has it and offers it again on the new stream
    assert.equal((await list()).items.filter((it) => it.rung).length, 1);
    await reconnect(h, 'تايمر 10 دقايق');
    assert.equal((await card(h)).on, false);
    release();
    await eventually(async () => (await list()).items.every((it) => !it.rung));
    await reconnect(h, 'تايمر 20 دقيقة');
    assert.equal((await card(h)).on, false);
    assert.equal((await heard(h)).spoken, 1);
    assert.equal(await h.fake(() => window.__rem.started), chimes);
    assert.equal(posted(h, '/api/reminders/ack').length, 1);
    await h.done();
  });
});

describe('stopping the ring', () => {
  // [how, what the user does while it rings]
  const stoppers = [
    ['Escape', (h) => h.page.keyboard.press('Escape')],
    ['the microphone', (h) => h.page.click('#micBtn')],
    ['Space, the microphone key', (h) => h.page.keyboard.press('Space')],
  ];
  for (const [how, stop] of stoppers) {
    test(`${how} stops the ring and ends the item, without starting to listen`, async () => {
      const h = await openPage(live.browser, live.server, withInstruments());
      await ask('تايمر 3 ثواني');
      const id = await waitRing(h);
      await h.page.evaluate(() => document.activeElement.blur());
      await stop(h);
      assert.equal((await card(h)).on, false);
      await eventually(() => posted(h, '/api/reminders/ack').length === 1);
      assert.deepEqual(posted(h, '/api/reminders/ack'), [{ id }]);
      assert.deepEqual((await h.log()).filter((x) => x.startsWith('sr.')), []);
      assert.notEqual(await h.state(), 'listening');
      await eventually(async () => (await list()).items.length === 0);
      await assertQuiet(h);
      await h.done();
    });
  }

  test('a spoken «خلاص», «وقف» or «stop» stops it and is not sent; other words are', async () => {
    const h = await openPage(live.browser, live.server, { ...withInstruments(), storage: { 'yaro.autolisten': '1' } });
    // a final result, then the end that a session without "continuous" brings after it
    const heard = (text) => h.fake((t) => {
      window.__fake.srResult(t, true);
      window.__fake.srEnd();
    }, text);
    const asked = () => h.sent('/api/ask').map((r) => JSON.parse(r.body).text);
    // after the greeting the page listens by itself; nothing rings, so «خلاص» is an ordinary turn
    await h.waitState('listening');
    await heard('خلاص');
    await h.waitState('thinking');
    await h.waitState('listening', 10000);
    assert.deepEqual(asked(), ['خلاص']);

    let n = 0;
    for (const word of ['خلاص', 'وقف.', 'Stop']) {
      n++;
      await h.fake(() => window.__fake.srEnd()); // the user says nothing this time
      await h.waitState('idle');
      await ask('تايمر 3 ثواني');
      const id = await waitRing(h);
      // the sentence is spoken, then the page listens for an answer
      await h.waitState('listening', 10000);
      if (word === 'وقف.') {
        await heard('الساعة كام');
        await h.until(() => document.body.dataset.state === 'listening', null, 10000);
        assert.equal((await card(h)).on, true, 'other words leave it ringing');
        assert.equal(asked().at(-1), 'الساعة كام');
      }
      const before = asked().length;
      await heard(word);
      assert.equal((await card(h)).on, false, word);
      assert.equal(asked().length, before, word + ' was sent');
      await eventually(() => posted(h, '/api/reminders/ack').length === n);
      assert.deepEqual(posted(h, '/api/reminders/ack').at(-1), { id });
      await eventually(async () => (await list()).items.length === 0);
      await h.until(() => window.__rem.sounding === 0);
    }
    await h.done();
  });
});

describe('timer chips', () => {
  test('a chip counts down from the server clock and only while a timer exists', async () => {
    // the page's own clock is an hour fast
    const h = await openPage(live.browser, live.server, withInstruments(3600e3));
    const busy = () => h.fake(() => ({ t: window.__rem.timeoutCalls, i: window.__rem.intervalCalls, raf: window.__fake.rafCalls }));
    const restsQuietly = async () => {
      await h.until(() => window.__rem.pending.size === 0 && window.__fake.waveRunning() === 0);
      const before = await busy();
      await sleep(2500);
      assert.deepEqual(await busy(), before, 'the page did work while no timer existed');
    };
    assert.deepEqual(await chips(h), []);
    await restsQuietly();

    await ask('تايمر 10 دقايق');
    await h.until(() => document.querySelectorAll('#timerTray .timer-chip').length === 1);
    const { items } = await list();
    assert.deepEqual(await h.page.getAttribute('#timerTray .timer-chip', 'data-id'), items[0].id);
    const first = (await chips(h))[0][1];
    assert.ok(seconds(first) > 560 && seconds(first) <= 600, first);
    await h.until((x) => document.querySelector('#timerTray .timer-left').textContent !== x, first);
    const second = (await chips(h))[0][1];
    assert.ok(seconds(second) < seconds(first), `${first} then ${second}`);
    assert.equal(await h.page.isVisible('#timerTray'), true);
    assert.equal(await h.page.getAttribute('#timerTray .timer-x', 'title'), 'الغي التايمر');

    // cancelled by voice: the chip goes, and so does the ticking
    await ask('الغي التايمر');
    await h.until(() => document.querySelectorAll('#timerTray .timer-chip').length === 0);
    assert.equal(await h.page.isVisible('#timerTray'), false);
    await restsQuietly();
    await h.done();
  });
});

describe('repeating items', () => {
  test('a repeating reminder shows its rule on a chip with the repeat mark, and its × cancels the rule', async () => {
    const h = await openPage(live.browser, live.server);
    assert.equal((await ask('فكرني كل ساعتين اشرب ميه')).say, 'حاضر، هفكرك كل ساعتين تشرب ميه.');
    await h.until(() => document.querySelectorAll('#timerTray .repeat-chip').length === 1);
    const chip = await h.page.$eval('#timerTray .repeat-chip', (c) => ({
      rule: c.querySelector('.repeat-rule').textContent,
      mark: c.querySelector('.timer-ico svg') !== null,
      title: c.title,
      cancel: c.querySelector('.timer-x').getAttribute('aria-label'),
    }));
    assert.deepEqual(chip, { rule: 'كل ساعتين', mark: true, title: 'كل ساعتين: اشرب ميه', cancel: 'الغي التكرار' });
    assert.equal(await h.page.isVisible('#timerTray'), true);
    await h.page.click('#timerTray .repeat-chip .timer-x');
    await eventually(async () => (await list()).items.length === 0);
    await h.until(() => document.querySelectorAll('#timerTray .repeat-chip').length === 0);
    assert.equal(await h.page.isVisible('#timerTray'), false);
    await h.done();
  });

  test('the ring of a repeating item shows the mark on its card; a one-off ring does not', async () => {
    // Two items the server keeps (so the page's list keeps their cards), rung through a stand-in
    // event stream that marks the first as the ring of a repeating item.
    await ask('فكرني بعد ساعه اخد الدوا');
    await ask('فكرني بعد ساعتين اكلم ماما');
    const [a, b] = (await list()).items;
    const frame = (it, say, repeats) =>
      'event: due\ndata: ' + JSON.stringify({ id: it.id, kind: 'reminder', say, ring: it.due, sound: false, ...(repeats ? { repeats: true } : {}) }) + '\n\n';
    let body = frame(a, 'بفكرك يا دابيل: تاخد الدوا.', true);
    const routes = [['**/api/events', (route) => route.fulfill({ status: 200, headers: { 'Content-Type': 'text/event-stream' }, body })]];
    const h = await openPage(live.browser, live.server, { ...withInstruments(), routes });
    await h.until(cardOn, null, RING_WAIT);
    assert.equal((await card(h)).text, 'بفكرك يا دابيل: تاخد الدوا.');
    assert.equal(await h.page.isVisible('#dueRepeat'), true);
    assert.equal(await h.page.textContent('#dueRepeat'), 'بيتكرر');
    body = frame(b, 'بفكرك يا دابيل: تكلم ماما.', false);
    await h.page.click('#dueAck');
    await h.until(() => document.getElementById('dueText').textContent === 'بفكرك يا دابيل: تكلم ماما.', null, RING_WAIT);
    assert.equal(await h.page.isVisible('#dueRepeat'), false);
    await h.done();
  });
});
