// The conversation turn: sending, applying the reply, listening again, quitting.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openPage, sleep, typeLine } from './lib/page.mjs';
import { startServer } from './lib/server.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

// Answers the next /api/ask requests with the given bodies (strings are sent as they are).
function askWith(...bodies) {
  return ['**/api/ask', (route) => {
    const b = bodies.length > 1 ? bodies.shift() : bodies[0];
    if (b instanceof Error) return route.abort('connectionreset');
    if (typeof b === 'function') return b(route);
    return route.fulfill({
      status: 200,
      contentType: 'application/json; charset=utf-8',
      body: typeof b === 'string' ? b : JSON.stringify(b),
    });
  }];
}

const askBodies = (h) => h.sent('/api/ask').map((r) => JSON.parse(r.body));

describe('sending a turn', () => {
  test('Enter, the send button and a chip each post one turn; blank text posts nothing', async () => {
    const h = await openPage(live.browser, live.server);
    await typeLine(h, '  انت مين  ');
    assert.equal(await h.page.inputValue('#textInput'), '');
    await h.waitState('idle');
    await h.page.fill('#textInput', '   ');
    await h.page.press('#textInput', 'Enter');
    await h.page.click('#sendBtn');
    await h.page.fill('#textInput', 'help');
    await h.page.click('#sendBtn');
    await h.waitState('idle');
    const chips = await h.page.$$eval('.chip', (cs) => cs.map((c) => [c.textContent, c.dataset.cmd]));
    assert.deepEqual(chips, [
      ['شغّل أغاني', 'شغل لي أغاني'],
      ['الجو', 'الجو عامل ايه'],
      ['الساعة', 'الساعة كام'],
      ['افتح يوتيوب', 'افتح يوتيوب'],
      ['علي الصوت', 'علي الصوت'],
    ]);
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await h.page.click('.chip >> nth=2');
    const reply = await (await answered).json();
    await h.waitState('idle');
    assert.deepEqual(askBodies(h), [{ text: 'انت مين' }, { text: 'help' }, { text: 'الساعة كام' }]);
    const chat = await h.chat();
    assert.deepEqual(chat.slice(-2), [['user', 'الساعة كام'], ['yaro', reply.say]]);
    assert.equal(h.sent('/api/ask')[0].body, '{"text":"انت مين"}');
    await h.done();
  });

  test('the reply line is hidden while thinking and the state passes thinking, speaking, idle', async () => {
    // The answer is held until the thinking state has been checked, so a slow machine cannot skip it.
    let release;
    const held = new Promise((r) => { release = r; });
    const h = await openPage(live.browser, live.server, {
      speechMs: null,
      routes: [askWith(async (route) => { await held; return route.continue(); })],
      wait: false,
    });
    await h.until(() => window.__fake.utterances.length === 1);
    await h.fake(() => window.__fake.speechEnd());
    await h.waitState('idle');
    assert.equal(await h.page.getAttribute('#replyText', 'class'), 'reply on');
    await typeLine(h, 'انت مين');
    assert.equal(await h.state(), 'thinking');
    assert.equal(await h.page.getAttribute('#replyText', 'class'), 'reply');
    release();
    await h.waitState('speaking');
    assert.equal(await h.page.getAttribute('#replyText', 'class'), 'reply on');
    // The state turns to speaking before the voice starts; ending speech earlier would be lost.
    await h.until(() => window.__fake.utterances.length === 2);
    await h.fake(() => window.__fake.speechEnd());
    await h.waitState('idle');
    await h.done();
  });
});

describe('applying a reply', () => {
  const cut = (s) => [...s].slice(0, 90).join('') + '…';
  const statusCases = [
    ['exactly 90 characters stay whole', 'ر'.repeat(89) + '.', null],
    ['91 characters are cut', 'ر'.repeat(90) + '.', 'ر'.repeat(90) + '…'],
    ['95 characters show the first 90', 'س'.repeat(60) + ' ' + 'ص'.repeat(34), null],
    ['characters beyond 16 bits count once', '🙂'.repeat(45) + 'ع'.repeat(45), null],
    ['91 with characters beyond 16 bits', '🙂'.repeat(46) + 'ع'.repeat(45), null],
  ];
  // Read while the reply is spoken (a voice that never ends): once it is done, the status line
  // goes back to its label.
  const speakingLong = { query: 'state=idle', speechMs: 600000 };
  test('the status line shows at most 90 characters of the reply; reply line and chat get it whole', async () => {
    const h = await openPage(live.browser, live.server, { ...speakingLong, routes: [askWith(...statusCases.map(([, say]) => ({ say, state: 'done' })))] });
    for (const [name, say, shown] of statusCases) {
      await typeLine(h, name);
      await h.until((x) => document.getElementById('replyText').textContent === x, say);
      await h.waitState('speaking');
      const expected = shown ?? ([...say].length > 90 ? cut(say) : say);
      assert.equal(await h.status(), expected, name);
      assert.deepEqual((await h.chat()).at(-1), ['yaro', say]);
    }
    assert.equal(await h.status(), '🙂'.repeat(46) + 'ع'.repeat(44) + '…');
    await h.done();
  });

  test('a long reply of the real server is cut in the status line', async () => {
    const h = await openPage(live.browser, live.server, speakingLong);
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await typeLine(h, 'بتعرف تعمل ايه');
    const { say } = await (await answered).json();
    await h.until((x) => document.getElementById('replyText').textContent === x, say);
    await h.waitState('speaking');
    assert.ok([...say].length > 90, 'the help sentence is longer than the status line');
    assert.equal(await h.status(), cut(say));
    assert.equal(await h.reply(), say);
    await h.done();
  });

  test('two overlapping turns are applied in the order their replies arrive', async () => {
    // The first turn is held until the second one's reply has arrived, however slow the machine.
    let secondAnswered;
    const answered = new Promise((r) => { secondAnswered = r; });
    const slowFirst = async (route) => {
      if (JSON.parse(route.request().postData()).text === 'انت مين') await Promise.race([answered, sleep(10000)]);
      return route.continue();
    };
    const h = await openPage(live.browser, live.server, { routes: [['**/api/ask', slowFirst]] });
    const replies = [];
    h.page.on('response', async (r) => {
      if (!r.url().endsWith('/api/ask')) return;
      replies.push((await r.json()).say);
      secondAnswered();
    });
    await typeLine(h, 'انت مين');
    await typeLine(h, 'بتعرف تعمل ايه');
    await h.until(() => document.querySelectorAll('#chatLog .msg').length === 5);
    await h.waitState('idle', 8000);
    assert.equal(replies.length, 2);
    assert.ok(replies[1].startsWith('أنا يارو'), 'the slow first turn answers last');
    const chat = await h.chat();
    assert.deepEqual(chat.slice(1), [
      ['user', 'انت مين'],
      ['user', 'بتعرف تعمل ايه'],
      ['yaro', replies[0]],
      ['yaro', replies[1]],
    ]);
    assert.equal(await h.reply(), replies[1]);
    const spoken = await h.fake(() => window.__fake.utterances.map((u) => u.text));
    assert.ok(spoken.at(-1).startsWith('أنا يارو'));
    await h.done();
  });

  test('every member in its order: video, stop, pending, open, reply, status', async () => {
    const h = await openPage(live.browser, live.server, {
      routes: [askWith(
        { say: 'بشغّل الأغنية.', video: { id: 'abcdefghijk', title: 'Song <b>&</b>', duration: '3:10', thumb: '' }, chips: ['x'] },
        { say: 'فتحتلك الموقع يا دابيل.', state: 'done', open: 'https://www.google.com/search?q=%D9%8A' },
        { say: 'شغّل وقف.', video: { id: 'zzzzzzzzzzz', title: 'T' }, stop: true },
        { say: 'متأكد إنك عايز تقفل الجهاز؟', pending: 'p120000-1' },
      )],
    });
    await typeLine(h, 'أغنية');
    await h.page.waitForSelector('#player.on');
    assert.equal(await h.page.textContent('#plTitle'), 'Song <b>&</b>');
    const src = await h.page.getAttribute('#plFrame', 'src');
    assert.equal(src, 'https://www.youtube.com/embed/abcdefghijk?autoplay=1&rel=0&modestbranding=1&playsinline=1&enablejsapi=1&origin=' +
      encodeURIComponent(live.server.url));
    await h.waitState('idle');

    await typeLine(h, 'افتح');
    await h.until(() => document.getElementById('toast').classList.contains('on'));
    assert.equal(await h.page.textContent('#toast'), 'فتحت: www.google.com/search?q=%D9%8A');
    await h.waitState('idle');

    // a video and a stop in one reply: opened, then closed
    await typeLine(h, 'وقف');
    await h.until(() => document.getElementById('replyText').textContent === 'شغّل وقف.');
    assert.equal(await h.page.getAttribute('#player', 'class'), 'player glass');
    assert.equal(await h.page.getAttribute('#plFrame', 'src'), 'about:blank');
    await h.waitState('idle');

    await typeLine(h, 'اقفل الجهاز');
    await h.page.waitForSelector('#confirmModal.on');
    assert.equal(await h.page.textContent('#confirmText'), 'متأكد إنك عايز تقفل الجهاز؟');
    assert.equal(await h.reply(), 'متأكد إنك عايز تقفل الجهاز؟');
    await h.done();
  });

  test('the real stop reply closes the player', async () => {
    const h = await openPage(live.browser, live.server);
    await h.fake(() => window.__yaro.playVideo({ id: 'abcdefghijk', title: 'x' }));
    await h.page.waitForSelector('#player.on');
    await typeLine(h, 'وقف الاغنيه');
    await h.until(() => !document.getElementById('player').classList.contains('on'));
    assert.equal(await h.page.getAttribute('#plFrame', 'src'), 'about:blank');
    // with no video left, the button opens the site's home page
    const opened = h.page.waitForRequest((r) => r.url().endsWith('/api/open'));
    await h.fake(() => document.getElementById('plYT').click());
    assert.equal((await opened).postData(), JSON.stringify({ url: 'https://www.youtube.com/' }));
    await h.done();
  });

  const FAILED = ['idle', 'النت مش متاح', 'مش قادر أوصل للسيرفر'];
  const badReplies = [
    ['a body that is not JSON', 'oops <html>', FAILED],
    ['a JSON null', 'null', FAILED],
    ['a JSON array', '[{"say":"x"}]', FAILED],
    ['a JSON text', '"say"', FAILED],
    ['a failing status', async (route) => route.fulfill({ status: 500, contentType: 'application/json', body: '{"say":"x"}' }), FAILED],
    // not listening again after a reply, the status line shows the idle label under the reply
    ['an empty object', '{}', ['idle', 'اضغط على المايك واتكلم', '']],
    ['members of the wrong types', '{"say":{"a":1},"video":"abc","stop":0,"pending":{},"open":[],"state":7,"chips":"x"}', ['idle', 'اضغط على المايك واتكلم', '']],
    ['unknown members and a video without an id', '{"say":"تمام","video":{"title":"t"},"extra":{"deep":[1]},"open":""}', ['idle', 'اضغط على المايك واتكلم', '']],
    // no answer at all: the server is gone, which is said in its own sentence without a toast
    ['a network error', new Error('reset'), ['idle', 'يارو مقفول — افتحه من الأيقونة بتاعته', '']],
  ];
  test('bad replies get the failure handling or apply what they carry, and never throw', async () => {
    const h = await openPage(live.browser, live.server, { routes: [askWith(...badReplies.map((c) => c[1]))] });
    for (const [name, , [state, status, toast]] of badReplies) {
      await h.fake(() => {
        const t = document.getElementById('toast');
        t.textContent = '';
        document.getElementById('statusText').textContent = '-';
      });
      await typeLine(h, name);
      await h.until(() => document.getElementById('statusText').textContent !== '-');
      await h.waitState(state);
      assert.equal(await h.status(), status, name);
      assert.equal(await h.page.textContent('#toast'), toast, name);
      assert.equal(await h.page.getAttribute('#player', 'class'), 'player glass', name);
      assert.equal(await h.page.getAttribute('#confirmModal', 'class'), 'modal', name);
    }
    await h.done();
  });
});

describe('after the reply', () => {
  const combos = [
    // [conversation mode, listen after reply, listens again]
    ['1', '1', true],
    ['1', '0', false],
    ['0', '1', false],
    ['0', '0', false],
  ];
  for (const [conv, auto, again] of combos) {
    test(`conversation ${conv}, listen after reply ${auto}: ${again ? 'listens again 350 ms later' : 'stays idle'}`, async () => {
      const h = await openPage(live.browser, live.server, { storage: { 'yaro.conv': conv, 'yaro.autolisten': auto }, speechMs: 150, wait: false });
      await h.until(() => document.querySelectorAll('#chatLog .msg').length === 1);
      if (again) {
        await h.waitState('listening');
        await h.fake(() => window.__fake.srEnd());
      }
      await h.waitState('idle');
      const starts = () => h.fake(() => window.__fake.log.filter((x) => x === 'sr.start').length);
      const before = await starts();
      await typeLine(h, 'انت مين');
      await h.waitState('speaking');
      await h.waitState('idle');
      if (again) {
        await h.waitState('listening');
        const [idleAt, listenAt] = await h.fake(() => {
          const s = window.__fake.states;
          const idle = s.map((x) => x[0]).lastIndexOf('idle');
          return s[idle + 1][0] === 'listening' ? [s[idle][1], s[idle + 1][1]] : [0, 0];
        });
        assert.ok(listenAt - idleAt >= 340, `listening ${listenAt - idleAt} ms after the turn ended`);
        assert.equal(await starts(), before + 1);
      } else {
        await sleep(800);
        assert.equal(await h.state(), 'idle');
        assert.equal(await starts(), before);
      }
      await h.done();
    });
  }

  test('a stored switch value other than "0" counts as on', async () => {
    for (const value of ['1', 'true', 'off', 'false', '', ' 0', '00', null]) {
      const h = await openPage(live.browser, live.server, {
        storage: { 'yaro.conv': value, 'yaro.voice': value, 'yaro.autolisten': value },
        wait: false,
      });
      // both switches on: the greeting is spoken and listening follows it (hands-free stays off)
      await h.waitState('listening');
      assert.deepEqual(await h.page.$$eval('.sw input[type=checkbox]', (xs) => xs.map((x) => x.checked)), [true, true, true, false, false], String(value));
      assert.equal(await h.fake(() => window.__fake.utterances.length), 1, String(value));
      await h.done();
    }
    const h = await openPage(live.browser, live.server, { storage: { 'yaro.conv': '0', 'yaro.voice': '0', 'yaro.autolisten': '0' } });
    assert.deepEqual(await h.page.$$eval('.sw input[type=checkbox]', (xs) => xs.map((x) => x.checked)), [false, false, false, false, false]);
    assert.equal(await h.fake(() => window.__fake.utterances.length), 0);
    await h.done();
  });

  test('the switches write "1" or "0" on every change and are read back on the next load', async () => {
    const h = await openPage(live.browser, live.server, { storage: {} });
    const stored = () => h.fake(() => ['yaro.conv', 'yaro.voice', 'yaro.autolisten'].map((k) => localStorage.getItem(k)));
    assert.deepEqual(await stored(), [null, null, null]);
    await h.page.click('#settingsBtn');
    await h.page.waitForSelector('#settingsModal.on');
    await h.page.click('#voiceToggle');
    await h.page.click('#autoListen');
    assert.deepEqual(await stored(), [null, '0', '0']);
    await h.page.click('#autoListen');
    assert.deepEqual(await stored(), [null, '0', '1']);
    await h.page.click('#settingsClose');
    // voice off takes effect at once
    const before = await h.fake(() => window.__fake.utterances.length);
    await typeLine(h, 'انت مين');
    await h.until(() => document.querySelectorAll('#chatLog .msg').length === 3);
    await sleep(300);
    assert.equal(await h.fake(() => window.__fake.utterances.length), before);
    await h.page.reload();
    await h.until(() => document.querySelectorAll('#chatLog .msg').length === 1);
    assert.deepEqual(await h.page.$$eval('.sw input[type=checkbox]', (xs) => xs.map((x) => x.checked)), [true, false, true, false, false]);
    assert.equal(await h.fake(() => window.__fake.utterances.length), 0, 'the greeting is silent with the voice off');
    await h.done();
  });
});

describe('quitting', () => {
  for (const voice of ['0', '1']) {
    test(`the quit reply with the voice ${voice === '0' ? 'off quits at once' : 'on quits after speaking'} and closes the window 1.2 s later`, async () => {
      const own = await startServer();
      try {
        const h = await openPage(live.browser, own, {
          storage: { 'yaro.voice': voice, 'yaro.conv': '1', 'yaro.autolisten': '1' },
          speechMs: voice === '1' ? 400 : 10,
          wait: false,
          popup: true,
        });
        await h.until(() => document.querySelectorAll('#chatLog .msg').length === 1);
        await h.waitState('listening');
        await h.fake(() => window.__fake.srEnd());
        await h.waitState('idle');
        const closed = new Promise((ok) => h.page.on('close', () => ok(Date.now())));
        const starts = () => h.fake(() => window.__fake.log.filter((x) => x === 'sr.start').length);
        const startsBefore = await starts();
        const sentAt = Date.now();
        // asked for before typing: with the voice off the request may leave before typeLine returns
        const quitting = h.page.waitForRequest((r) => r.url().endsWith('/api/quit'), { timeout: 5000 });
        await typeLine(h, 'اقفل يارو');
        const quit = await quitting;
        const quitAt = Date.now();
        assert.equal(quit.method(), 'POST');
        const said = (await h.log()).filter((x) => x.startsWith('say:تحت أمرك'));
        if (voice === '1') {
          assert.equal(said.length, 1);
          assert.ok(quitAt - sentAt >= 350, 'the reply is spoken before the quit request');
        } else {
          assert.equal(said.length, 0, 'nothing is spoken');
        }
        assert.equal(await h.reply(), 'تحت أمرك يا دابيل، تصبح على خير.');
        await sleep(700);
        assert.equal(await starts(), startsBefore, 'no listening after the goodbye');
        const closedAt = await Promise.race([closed, sleep(5000).then(() => NaN)]);
        assert.ok(closedAt - quitAt >= 900 && closedAt - quitAt < 4000, `closed ${closedAt - quitAt} ms after the quit request`);
        const status = await Promise.race([own.exited, sleep(3000).then(() => null)]);
        assert.deepEqual(status, { code: 0, signal: null }, 'the server ended');
        assert.deepEqual(h.errors.map(String), []);
        await h.context.close();
      } finally {
        await own.stop();
      }
    });
  }
});
