// Hands-free: the name heard by a continuous session starts a turn, a stop word cuts a reply,
// everything else stays in the page; the session survives ends, errors and a hidden window.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openPage, sleep } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const WAKE_LABEL = 'قول «يا يارو»';
const IDLE_LABEL = 'اضغط على المايك واتكلم';
const HANDS_FREE = { 'yaro.autolisten': '0', 'yaro.wake': '1' };

// Answers /api/ask with these replies in turn (the last one again once they run out).
function askWith(...bodies) {
  return ['**/api/ask', (route) => {
    const b = bodies.length > 1 ? bodies.shift() : bodies[0];
    return route.fulfill({ status: 200, contentType: 'application/json; charset=utf-8', body: JSON.stringify(b) });
  }];
}

const asked = (h) => h.sent('/api/ask').map((r) => JSON.parse(r.body).text);
const heard = (h, text) => h.fake((t) => window.__fake.srResult(t, true, 'wake'), text);
const listeningForName = (h, timeout = 10000) => h.until(() => window.__fake.wakeRunning() && document.body.dataset.wake === 'listening', null, timeout);

async function handsFree(opt = {}) {
  const h = await openPage(live.browser, live.server, { storage: HANDS_FREE, ...opt });
  await listeningForName(h);
  return h;
}

// The same on the page's fake clock, which the test moves on by hand.
async function handsFreeOnClock() {
  const h = await openPage(live.browser, live.server, { storage: HANDS_FREE, clock: (page) => page.clock.install(), wait: false });
  // from here on the page's time moves only when the test moves it
  await h.page.clock.pauseAt(await h.fake(() => Date.now() + 1000));
  await listeningForName(h);
  return h;
}

describe('what is heard', () => {
  test('the name in its spellings, the stop words, and everything else', async () => {
    const h = await openPage(live.browser, live.server);
    const cases = [
      // [heard, what the page makes of it]
      ['يا يارو الساعه كام', { wake: true, command: 'الساعه كام' }],
      ['يارو، الساعة كام؟', { wake: true, command: 'الساعة كام' }],
      ['يا ياروا شغل أغاني', { wake: true, command: 'شغل أغاني' }],
      ['ياارو الجو عامل ايه', { wake: true, command: 'الجو عامل ايه' }],
      ['Hey Yaro what time is it', { wake: true, command: 'what time is it' }],
      ['yaro', { wake: true, command: '' }],
      ['يا يارو', { wake: true, command: '' }],
      ['  يَا يَارُو  ', { wake: true, command: '' }],
      ['بس', { stop: true }],
      ['خلاص.', { stop: true }],
      ['اسكت', { stop: true }],
      ['وقف', { stop: true }],
      ['Stop', { stop: true }],
      ['خلاص خلاص', { stop: true }],
      ['يا يارو بس', { stop: true }],
      ['الساعه كام يا يارو', null],
      ['قول لياروا حاجة', null],
      ['يارا تعالي', null],
      ['وقفت الأغنية يا دابيل', null],
      ['بس قولي الساعة كام', null],
      ['', null],
      ['؟،.', null],
    ];
    const got = await h.fake((cs) => cs.map(([t]) => window.yaroWake.parseHeard(t)), cases);
    assert.deepEqual(got, cases.map(([, want]) => want));

    const echoes = [
      // [heard, spoken, the assistant heard itself]
      ['وقفت الأغنية يا دابيل', 'وقفت الأغنية يا دابيل.', true],
      ['خلاص', 'خلاص، وقفت الأغنية يا دابيل.', true],
      ['الأغنية يا دابيل', 'خلاص، وقفت الأغنية يا دابيل.', true],
      ['وقف', 'وقفت الأغنية يا دابيل.', false],
      ['بس', 'خلاص، وقفت الأغنية يا دابيل.', false],
      ['دابيل الأغنية', 'وقفت الأغنية يا دابيل.', false],
      ['', 'وقفت الأغنية يا دابيل.', false],
      ['وقفت', '', false],
    ];
    const echo = await h.fake((cs) => cs.map(([a, b]) => window.yaroWake.isEcho(a, b)), echoes);
    assert.deepEqual(echo, echoes.map((c) => c[2]));
    await h.done();
  });
});

describe('the switch', () => {
  test('off by default with its help line; on starts a continuous ar-EG session, the ear and the prompt; remembered', async () => {
    const h = await openPage(live.browser, live.server);
    const sw = await h.fake(() => {
      const box = document.getElementById('wakeToggle');
      return {
        checked: box.checked,
        label: box.closest('label').textContent.trim(),
        hint: document.getElementById(box.getAttribute('aria-describedby')).textContent,
      };
    });
    assert.deepEqual(sw, {
      checked: false,
      label: 'اسمعني لما أقول يا يارو',
      hint: 'وهو شغال، خدمة الصوت في المتصفح بتسمع اللي بيتقال جنب الجهاز.',
    });
    assert.equal(await h.fake(() => window.__fake.recs.length), 0, 'no session while off');
    assert.equal(await h.page.isVisible('#wakeEar'), false);

    await h.page.click('#settingsBtn');
    await h.page.click('#wakeToggle');
    await h.page.click('#settingsClose');
    await listeningForName(h);
    const rec = await h.fake(() => {
      const r = window.__fake.recs.find((x) => x.continuous);
      return { lang: r.lang, continuous: r.continuous, interim: r.interimResults };
    });
    assert.deepEqual(rec, { lang: 'ar-EG', continuous: true, interim: true });
    assert.equal(await h.status(), WAKE_LABEL);
    assert.equal(await h.page.isVisible('#wakeEar'), true);
    assert.deepEqual(await h.fake(() => window.__fake.micRequests), [], 'the session alone uses the microphone');

    // after a reload the switch is still on and the page listens for its name at once
    await h.page.reload();
    await listeningForName(h);
    assert.equal(await h.page.isChecked('#wakeToggle'), true);

    await h.page.click('#settingsBtn');
    await h.page.click('#wakeToggle');
    await h.until(() => !window.__fake.wakeRunning() && document.body.dataset.wake === 'off');
    assert.equal(await h.status(), IDLE_LABEL);
    assert.equal(await h.page.isVisible('#wakeEar'), false);
    assert.equal(await h.fake(() => localStorage.getItem('yaro.wake')), '0');
    await h.done();
  });
});

describe('calling by name', () => {
  test('the name and a command is one turn; other speech is never sent', async () => {
    const h = await handsFree();
    for (const t of ['الجو عامل ايه', 'يارا تعالي هنا', 'الساعه كام يا يارو', 'بس', 'x'.repeat(5000)]) await heard(h, t);
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await heard(h, 'يا يارو الساعه كام');
    await answered;
    await h.waitState('idle');
    await listeningForName(h);
    assert.deepEqual(asked(h), ['الساعه كام'], 'only the words after the name reach the server');
    assert.equal(await h.status(), WAKE_LABEL);
    // the session was given up while the turn was thought over, and came back after it
    assert.ok(await h.fake(() => window.__fake.wakeStarts()) >= 2);
    await h.done();
  });

  test('the name alone listens for the command as a click does', async () => {
    const h = await handsFree();
    await heard(h, 'يا يارو');
    await h.waitState('listening');
    assert.equal(await h.fake(() => window.__fake.wakeRunning()), false, 'the turn has the service to itself');
    const turn = await h.fake(() => window.__fake.recs.filter((r) => !r.continuous).map((r) => r.running));
    assert.deepEqual(turn, [true]);
    assert.equal(await h.page.isVisible('#wakeEar'), false, 'a turn is not the wait for the name');
    assert.equal(await h.status(), 'أنا سامعك…');
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await h.fake(() => { window.__fake.srResult('الساعة كام', true, 'turn'); window.__fake.srEnd('turn'); });
    await answered;
    await listeningForName(h);
    assert.deepEqual(asked(h), ['الساعة كام']);
    await h.done();
  });

  test('a click or Space during the wait starts a turn; the wait comes back after it', async () => {
    const h = await handsFree();
    for (const press of [() => h.page.click('#micBtn'), () => h.page.keyboard.press('Space')]) {
      await h.fake(() => window.__fake.log.splice(0));
      await press();
      await h.waitState('listening');
      const log = (await h.log()).filter((x) => x.startsWith('sr.'));
      assert.deepEqual(log, ['sr.abort:wake', 'sr.start'], 'the session ends before the turn starts');
      assert.equal(await h.page.isVisible('#wakeEar'), false);
      await h.fake(() => window.__fake.srEnd('turn')); // nothing said
      await h.waitState('idle');
      await listeningForName(h);
      assert.equal(await h.status(), WAKE_LABEL);
    }
    assert.deepEqual(asked(h), []);
    await h.done();
  });

  test('a stop word heard while a reminder rings answers it', async () => {
    const h = await handsFree();
    await fetch(live.server.url + '/api/ask', {
      method: 'POST',
      headers: { 'X-Yaro-Key': live.server.key, 'Content-Type': 'application/json' },
      body: JSON.stringify({ text: 'تايمر 3 ثواني' }),
    });
    await h.until(() => document.getElementById('dueModal').classList.contains('on'), null, 15000);
    await heard(h, 'خلاص');
    await h.until(() => !document.getElementById('dueModal').classList.contains('on'));
    assert.equal(h.sent('/api/reminders/ack').length, 1);
    assert.deepEqual(asked(h), []);
    await h.done();
  });

  test('a flood of interim results, and huge ones, sends nothing and changes nothing', async () => {
    const h = await handsFree();
    const status = await h.status();
    await h.fake(() => {
      const big = 'يا يارو ' + 'ك'.repeat(10000);
      for (let i = 0; i < 3000; i++) window.__fake.srResult(i % 2 ? big : 'يا يارو الساعة', false, 'wake');
    });
    assert.equal(await h.status(), status);
    assert.equal(await h.state(), 'idle');
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await heard(h, 'يا يارو انت مين');
    await answered;
    assert.deepEqual(asked(h), ['انت مين'], 'only the final result counts');
    await h.done();
  });
});

describe('surviving what browsers do', () => {
  test('a session the service ends is started again, at most 6 times a minute', async () => {
    const h = await handsFreeOnClock();
    for (let i = 1; i <= 6; i++) {
      await h.fake(() => window.__fake.srEnd('wake'));
      await h.page.clock.runFor(300);
      await h.until((n) => window.__fake.wakeStarts() === n && window.__fake.wakeRunning(), i + 1);
    }
    await h.fake(() => window.__fake.srEnd('wake'));
    await h.page.clock.runFor(30000);
    assert.equal(await h.fake(() => window.__fake.wakeStarts()), 7, 'the seventh restart waits for the minute');
    assert.equal(await h.fake(() => document.body.dataset.wake), 'waiting');
    assert.equal(await h.page.isVisible('#wakeEar'), false);
    await h.page.clock.runFor(31000);
    await listeningForName(h);
    assert.equal(await h.fake(() => window.__fake.wakeStarts()), 8);
    await h.done();
  });

  test('network errors and a taken microphone restart with a growing back-off', async () => {
    const h = await handsFreeOnClock();
    let starts = 1;
    for (const [code, wait] of [['network', 1000], ['network', 2000], ['audio-capture', 4000]]) {
      await h.fake((c) => window.__fake.srError(c, 'wake'), code);
      await h.page.clock.runFor(wait - 100);
      assert.equal(await h.fake(() => window.__fake.wakeStarts()), starts, code + ' waits ' + wait);
      await h.page.clock.runFor(200);
      starts++;
      await h.until((n) => window.__fake.wakeStarts() === n && window.__fake.wakeRunning(), starts);
    }
    // something heard resets the back-off
    await heard(h, 'كلام تاني');
    await h.fake(() => window.__fake.srError('network', 'wake'));
    await h.page.clock.runFor(1100);
    await h.until((n) => window.__fake.wakeStarts() === n, starts + 1);
    assert.equal(h.sent('/api/ask').length, 0);
    assert.equal(await h.fake(() => document.getElementById('voiceBanner').classList.contains('on')), false,
      'a failing wait is not the missing voice service');
    await h.done();
  });

  test('"not-allowed" turns hands-free off and says why', async () => {
    const h = await handsFree();
    await h.fake(() => window.__fake.srError('not-allowed', 'wake'));
    await h.until(() => document.body.dataset.wake === 'off');
    assert.equal(await h.status(), 'قفلت «يا يارو» لأن المتصفح رافض يديني المايك.');
    assert.equal(await h.page.isChecked('#wakeToggle'), false);
    assert.equal(await h.fake(() => localStorage.getItem('yaro.wake')), '0');
    await sleep(1500);
    assert.equal(await h.fake(() => window.__fake.wakeStarts()), 1, 'never started again');
    await h.done();
  });

  test('a session that ends while the window is hidden starts again when it shows', async () => {
    const h = await handsFree();
    await h.fake(() => window.__fake.setHidden(true));
    await sleep(100);
    assert.equal(await h.fake(() => window.__fake.wakeRunning()), true, 'a running session keeps listening while hidden');
    await h.fake(() => window.__fake.srEnd('wake'));
    await h.until(() => document.body.dataset.wake === 'paused');
    assert.equal(await h.fake(() => window.__fake.wakeStarts()), 1);
    await h.fake(() => window.__fake.setHidden(false));
    await listeningForName(h);
    assert.equal(await h.fake(() => window.__fake.wakeStarts()), 2);
    assert.equal(await h.status(), WAKE_LABEL);
    await h.done();
  });
});

describe('talking over a reply', () => {
  const rest = ['ب'.repeat(150) + '.', 'ت'.repeat(150) + '.'];
  const firstChunk = (say) => say.replace(/([.!؟،:\n])\s+/g, '$1'); // as the page asks for it

  // A long reply spoken by the server voice, each chunk held until the test ends it.
  async function speaking(first) {
    const say = [first, ...rest].join(' ');
    const h = await handsFree({ tts: 'ok', audioMode: 'hold', wait: false, routes: [askWith({ say }, { say: 'تمام.' })] });
    await h.until(() => window.__fake.log.some((x) => x.startsWith('play:')));
    await h.fake(() => window.__fake.audioEnd());
    await h.waitState('idle');
    await listeningForName(h);
    await h.fake(() => window.__fake.log.splice(0));
    await heard(h, 'يا يارو احكيلي حاجة');
    await h.until((x) => window.__fake.log.includes('play:MP3:' + x), firstChunk(first));
    await h.waitState('speaking');
    assert.equal(await h.fake(() => window.__fake.wakeRunning()), true, 'the name is listened for while speaking');
    return h;
  }
  const plays = async (h) => (await h.log()).filter((x) => x.startsWith('play:') || x === 'pause');

  for (const word of ['بس', 'خلاص', 'اسكت', 'وقف', 'stop']) {
    test(`«${word}» stops the reply at once and drops the rest`, async () => {
      const first = 'الأغنية اشتغلت يا دابيل.';
      const h = await speaking(first);
      await heard(h, word);
      await h.waitState('idle');
      await listeningForName(h);
      await sleep(200);
      assert.deepEqual(await plays(h), ['play:MP3:' + firstChunk(first), 'pause']);
      assert.deepEqual(asked(h), ['احكيلي حاجة'], 'a stop word is not a turn');
      await h.done();
    });
  }

  test('the name with a command stops the reply and is the next turn', async () => {
    const first = 'الأغنية اشتغلت يا دابيل.';
    const h = await speaking(first);
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/ask') && JSON.parse(r.request().postData()).text === 'الساعه كام');
    await heard(h, 'يا يارو الساعه كام');
    await answered;
    await h.until(() => window.__fake.log.includes('play:MP3:تمام.'));
    assert.deepEqual(await plays(h), ['play:MP3:' + firstChunk(first), 'pause', 'play:MP3:تمام.']);
    await h.done();
  });

  test('the assistant\'s own words do not stop it', async () => {
    const h = await speaking('خلاص، وقفت الأغنية يا دابيل.');
    for (const t of ['وقفت الأغنية يا دابيل.', 'خلاص', 'خلاص وقفت الأغنية يا دابيل']) await heard(h, t);
    assert.equal(await h.state(), 'speaking');
    assert.ok(!(await h.log()).includes('pause'), 'still speaking');
    // a stop word from the user, not in the sentence, still stops it
    await heard(h, 'بس');
    await h.waitState('idle');
    await h.done();
  });
});
