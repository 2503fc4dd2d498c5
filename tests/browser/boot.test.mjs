// Boot (server info, key state, heartbeat, greeting, page parameters), dialogs, settings and keyboard.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { openPage, sleep, typeLine } from './lib/page.mjs';
import { startServer } from './lib/server.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const IDLE_LABEL = 'اضغط على المايك واتكلم';
const json = (body, status = 200) => (route) =>
  route.fulfill({ status, contentType: 'application/json; charset=utf-8', body: typeof body === 'string' ? body : JSON.stringify(body) });
const ids = (h, sel) => h.page.$$eval(sel, (xs) => xs.map((x) => x.id));
const shown = (h) => h.fake(() => [...document.querySelectorAll('.on, .open')].map((e) => e.id).filter(Boolean).sort());

describe('boot', () => {
  test('the pill says connected on any system; a failing info request says offline', async () => {
    const cases = [
      // [info answer, pill, greeted]: no key or no server at all leaves the greeting out
      [null, 'متصل', true], // the real server on this machine reports "linux": it acts for real too
      [json({ ok: true, os: 'windows', uptime: 1, version: '1.0' }), 'متصل', true],
      [json({ os: 'Windows' }), 'متصل', true],
      [json({}), 'متصل', true],
      [json('unauthorized\n', 401), 'غير متصل', false],
      [json('not json'), 'غير متصل', true],
      [json('[1]'), 'غير متصل', true],
      [json({ os: 'windows' }, 500), 'غير متصل', true],
      // no server at all: every request of the page is refused
      [(route) => route.abort('connectionrefused'), 'غير متصل', false, '**/api/**'],
    ];
    for (const [handler, pill, greeted, pattern = '**/api/info'] of cases) {
      const h = await openPage(live.browser, live.server, { routes: handler ? [[pattern, handler]] : [], wait: greeted });
      if (!greeted) await h.until(() => document.getElementById('netPill').textContent !== 'متصل');
      assert.equal(await h.page.textContent('#netPill'), pill);
      await h.done();
    }
  });

  test('the key state is asked for after the info request settled; a failure leaves it empty', async () => {
    const slowInfo = async (route) => { await sleep(400); return route.continue(); };
    const cases = [
      [null, 'مفيش مفتاح — بيستخدم الموديل المجاني'], // the real server without a key
      [json({ gemini: true, hint: 'AIza…xyz' }), 'مفتاح متسجل ✓ AIza…xyz'],
      [json({ gemini: 'yes', hint: 'x' }), 'مفيش مفتاح — بيستخدم الموديل المجاني'],
      [json('bad json', 200), ''],
      [json({ gemini: true }, 500), ''],
      [(route) => route.abort('failed'), ''],
    ];
    for (const [handler, text] of cases) {
      const routes = [['**/api/info', slowInfo]];
      if (handler) routes.push(['**/api/config', handler]);
      const h = await openPage(live.browser, live.server, { routes });
      await h.until(() => document.getElementById('geminiState').textContent !== '' || performance.now() > 3000);
      assert.equal(await h.page.textContent('#geminiState'), text);
      const info = h.sent('/api/info')[0];
      const config = h.sent('/api/config')[0];
      assert.equal(config.method, 'GET');
      assert.ok(config.at - info.at >= 350, 'the key state waits for the info request');
      await h.done();
    }
  });

  test('the heartbeat goes out every 15 s, the first 15 s after boot', async () => {
    const h = await openPage(live.browser, live.server, {
      query: 'state=idle',
      clock: (page) => page.clock.install(),
    });
    await h.page.clock.pauseAt(Date.now() + 1000);
    const beats = () => h.sent('/api/heartbeat').length;
    await h.page.clock.runFor(13_500);
    await sleep(200);
    assert.equal(beats(), 0);
    for (let k = 1; k <= 3; k++) {
      await h.page.clock.runFor(15_000);
      await h.until(() => true);
      await sleep(200);
      assert.equal(beats(), k);
    }
    const beat = h.sent('/api/heartbeat')[0];
    assert.equal(beat.method, 'POST');
    assert.equal(beat.body, null);
    await h.done();
  });

  for (const [time, greeting] of [
    ['2025-03-01T11:59:00', 'صباح الخير يا مستر دابيل، أنا يارو. تحت أمرك.'],
    ['2025-03-01T12:00:00', 'مساء الخير يا مستر دابيل، أنا يارو. تحت أمرك.'],
    ['2025-03-01T00:00:00', 'صباح الخير يا مستر دابيل، أنا يارو. تحت أمرك.'],
    ['2025-03-01T23:59:00', 'مساء الخير يا مستر دابيل، أنا يارو. تحت أمرك.'],
  ]) {
    test(`the greeting at ${time.slice(11, 16)} local time`, async () => {
      // local time is Cairo's; the instant is given in Cairo's offset that day
      const h = await openPage(live.browser, live.server, {
        timezoneId: 'Africa/Cairo',
        clock: (page) => page.clock.setFixedTime(new Date(time + '+02:00')),
      });
      assert.equal(await h.reply(), greeting);
      assert.equal(await h.page.getAttribute('#replyText', 'class'), 'reply on');
      assert.deepEqual(await h.chat(), [['yaro', greeting]]);
      assert.equal(await h.status(), IDLE_LABEL);
      const spoken = await h.fake(() => window.__fake.utterances.map((u) => u.text));
      assert.deepEqual(spoken, [greeting.replace(/([.،])\s+/g, '$1')]);
      await h.done();
    });
  }
});

describe('page parameters', () => {
  test('"state" and "say" put the page into a look without a greeting', async () => {
    const cases = [
      ['state=thinking&say=' + encodeURIComponent('بدوّر على الأغنية'), 'thinking', 'بفكر…', 'بدوّر على الأغنية'],
      ['state=speaking&say=x', 'speaking', 'بتكلم…', 'x'],
      ['state=listening', 'listening', 'أنا سامعك…', null],
      ['state=idle&say=', 'idle', IDLE_LABEL, null],
      ['state=bogus', 'idle', IDLE_LABEL, null],
    ];
    for (const [query, state, label, say] of cases) {
      const h = await openPage(live.browser, live.server, { query });
      await h.until(() => performance.getEntriesByType('resource').some((e) => e.name.endsWith('/api/info')));
      await sleep(1000);
      assert.equal(await h.state(), state, query);
      assert.equal(await h.status(), label, query);
      assert.equal(await h.reply(), say ?? '', query);
      const chat = await h.chat();
      if (say) assert.deepEqual(chat, [['user', 'شغل لي أغنية عمرو دياب'], ['yaro', say]]);
      else assert.deepEqual(chat, [], query);
      assert.equal(await h.page.getAttribute('#micBtn', 'class'), state === 'listening' ? 'mic on' : 'mic', query);
      assert.equal(await h.fake(() => window.__fake.utterances.length), 0, 'nothing is said');
      assert.equal(h.sent('/api/tts').length, 0);
      await h.done();
    }
  });

  test('"panel", "video" and "confirm" open what they name; empty ones are ignored', async () => {
    const h = await openPage(live.browser, live.server, { query: 'panel=1&video=abcdefghijk&confirm=' + encodeURIComponent('متأكد إنك عايز تقفل الجهاز؟') + '&state=idle' });
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    assert.deepEqual(await shown(h), ['chatPanel', 'confirmModal', 'player']);
    assert.equal(await h.page.textContent('#confirmText'), 'متأكد إنك عايز تقفل الجهاز؟');
    assert.match(await h.page.textContent('#plTitle'), /^[A-Za-z][\w .'-]* - [\w .'()-]+$/);
    assert.ok((await h.page.getAttribute('#plFrame', 'src')).startsWith('https://www.youtube.com/embed/abcdefghijk?'));
    await h.done();

    const e = await openPage(live.browser, live.server, { query: 'panel=&video=&confirm=&state=' });
    await e.until(() => document.querySelectorAll('#chatLog .msg').length === 1);
    assert.deepEqual(await shown(e), ['replyText'], 'only the greeting shows');
    assert.equal((await e.chat()).length, 1);
    await e.done();
  });

  test('"confirm" answered yes sends the id "demo", which the server no longer holds', async () => {
    const h = await openPage(live.browser, live.server, { query: 'confirm=' + encodeURIComponent('متأكد؟') + '&state=idle' });
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/confirm'));
    await h.page.click('#yesBtn');
    const res = await answered;
    assert.equal(res.request().postData(), '{"id":"demo","yes":true}');
    const { say } = await res.json();
    assert.equal(say, 'الطلب ده انتهت صلاحيته، قولّي تاني.');
    await h.until((s) => document.getElementById('replyText').textContent === s, say);
    assert.deepEqual((await h.chat()).at(-1), ['yaro', say]);
    await h.waitState('idle');
    assert.ok((await h.fake(() => window.__fake.utterances.map((u) => u.text))).includes('الطلب ده انتهت صلاحيته،قولّي تاني.'));
    // answered once: the buttons send nothing more
    await h.fake(() => document.getElementById('yesBtn').click());
    await sleep(200);
    assert.equal(h.sent('/api/confirm').length, 1);
    await h.done();
  });
});

describe('the launch code', () => {
  const LOCKED = 'الصفحة دي مش متوصلة بيارو — افتح يارو من الأيقونة بتاعته';
  const infoStatus = (h) => h.page.evaluate(async () => (await fetch('/api/info')).status);

  test('is dropped from the address with the other parameters kept as written; the cookie drives the server', async () => {
    const code = await live.server.launchCode();
    const query = 'panel=1&launch=' + code + '&say=%D8%A3%D9%87%D9%84%D8%A7+x&state=idle';
    const h = await openPage(live.browser, live.server, { launch: false, query });
    await h.until(() => !location.search.includes('launch'));
    assert.equal(await h.page.evaluate(() => location.pathname + location.search), '/?panel=1&say=%D8%A3%D9%87%D9%84%D8%A7+x&state=idle');
    assert.equal(await infoStatus(h), 200);
    assert.equal(await h.page.evaluate(() => document.cookie), '', 'the key is out of the page\'s reach');
    assert.equal(await h.page.textContent('#netPill'), 'متصل');
    assert.equal(await h.page.textContent('#replyText'), 'أهلا x');
    // A reload keeps working on the cookie alone.
    await h.page.reload();
    assert.equal(await infoStatus(h), 200);
    assert.ok(!(await h.page.$eval('#voiceBanner', (b) => b.classList.contains('on'))));
    await h.done();

    // Only the launch parameter goes, wherever it stands.
    const first = await openPage(live.browser, live.server, { query: 'state=idle' });
    assert.equal(await first.page.evaluate(() => location.search), '?state=idle');
    await first.done();
  });

  test('a used, unknown or missing code gets the page without the key and the banner to open from the icon', async () => {
    const used = await live.server.launchCode();
    const spent = await openPage(live.browser, live.server, { launch: used, query: 'state=idle' });
    await spent.done();
    for (const [name, launch, extra] of [['used', used, {}], ['unknown', '0'.repeat(32), {}],
      ['missing', false, {}], ['used, no recognition', used, { recognition: false }]]) {
      const h = await openPage(live.browser, live.server, { launch, wait: false, ...extra });
      await h.until(() => document.getElementById('voiceBanner').classList.contains('on'));
      assert.equal(await h.page.textContent('#voiceBannerText'), LOCKED, name);
      assert.equal(await h.page.isVisible('#getChrome'), false, name);
      assert.equal(await h.page.textContent('#netPill'), 'غير متصل', name);
      assert.equal(await infoStatus(h), 401, name);
      assert.equal(await h.page.evaluate(() => location.search), '', name);
      await h.done();
    }
  });
});

describe('the window the program opens', () => {
  test('starts at an owner-only launch page that forwards to the page, which then drives the server', async () => {
    // A stand-in for the browser records the arguments the program opens its window with.
    const tools = mkdtempSync(join(tmpdir(), 'yaro-browser-'));
    const calls = join(tools, 'calls.txt');
    // (only shell built-ins: the server's PATH holds nothing else)
    writeFileSync(join(tools, 'chromium'), `#!/bin/sh\nprintf '%s\\n' "$@" END > '${calls}'\n`);
    chmodSync(join(tools, 'chromium'), 0o755);
    const server = await startServer({ YARO_NO_WINDOW: '', PATH: tools });
    try {
      const recorded = () => existsSync(calls) && readFileSync(calls, 'utf8').endsWith('END\n');
      for (let i = 0; i < 400 && !recorded(); i++) await sleep(25);
      const args = readFileSync(calls, 'utf8').trim().split('\n').slice(0, -1);
      const app = args.find((a) => a.startsWith('--app='));
      assert.match(app, /^--app=file:\/\/\/.+\/launch-[0-9a-f]{16}\.html$/);
      assert.ok(!args.some((a) => /[0-9a-f]{32}/.test(a)), 'no code on the command line: ' + args);
      const file = decodeURIComponent(app.slice('--app=file://'.length));
      assert.equal(statSync(file).mode & 0o777, 0o600);

      const context = await live.browser.newContext();
      const page = await context.newPage();
      await page.goto(app.slice('--app='.length));
      await page.waitForURL(server.url + '/', { timeout: 10000 });
      assert.equal(await page.evaluate(async () => (await fetch('/api/info')).status), 200);
      assert.equal(await page.evaluate(() => document.cookie), '', 'the token is out of the page\'s reach');
      const cookies = await context.cookies(server.url);
      assert.deepEqual(cookies.map((c) => c.name), ['yaro_window']);
      assert.notEqual(cookies[0].value, server.key);
      await page.waitForFunction(() => document.getElementById('netPill').textContent === 'متصل', null, { timeout: 10000 });
      await context.close();
      // The launch page has done its work: loaded again elsewhere, its code is spent.
      const other = await live.browser.newContext();
      const again = await other.newPage();
      await again.goto(app.slice('--app='.length));
      await again.waitForURL(server.url + '/', { timeout: 10000 });
      assert.equal(await again.evaluate(async () => (await fetch('/api/info')).status), 401);
      await other.close();
    } finally {
      await server.stop();
      rmSync(tools, { recursive: true, force: true });
    }
  });
});

describe('confirmation dialog', () => {
  test('a grave command asks first; no cancels it at the server', async () => {
    const h = await openPage(live.browser, live.server);
    const asked = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await typeLine(h, 'اقفل الكمبيوتر');
    const q = await (await asked).json();
    assert.ok(q.pending, 'the server answers with a pending id');
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    assert.equal(await h.page.textContent('#confirmText'), q.say);
    await h.waitState('idle');
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/confirm'));
    await h.page.click('#noBtn');
    const res = await answered;
    assert.deepEqual(JSON.parse(res.request().postData()), { id: q.pending, yes: false });
    assert.equal((await res.json()).say, 'تمام، لغيت الموضوع.');
    await h.until(() => document.getElementById('replyText').textContent === 'تمام، لغيت الموضوع.');
    assert.equal(await h.page.getAttribute('#confirmModal', 'class'), 'modal');
    await h.done();
  });

  test('yes sends the pending id with yes true and shows what the server did', async () => {
    const h = await openPage(live.browser, live.server);
    const asked = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await typeLine(h, 'ريستارت');
    const q = await (await asked).json();
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/confirm'));
    await h.page.click('#yesBtn');
    const res = await answered;
    assert.deepEqual(JSON.parse(res.request().postData()), { id: q.pending, yes: true });
    const reply = await res.json();
    assert.equal(reply.done, true);
    await h.until((s) => document.getElementById('replyText').textContent === s, reply.say);
    assert.deepEqual((await h.chat()).at(-1), ['yaro', reply.say]);
    await h.done();
  });

  test('Escape hides both dialogs, sends nothing and keeps the pending id', async () => {
    const h = await openPage(live.browser, live.server, { query: 'confirm=' + encodeURIComponent('متأكد؟') + '&state=idle' });
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    await h.fake(() => document.getElementById('settingsModal').classList.add('on'));
    await h.page.keyboard.press('Escape');
    assert.deepEqual(await shown(h), []);
    await sleep(300);
    assert.equal(h.sent('/api/confirm').length, 0);
    assert.equal(await h.state(), 'idle');
    // shown again, the same question can still be answered
    await h.fake(() => document.getElementById('confirmModal').classList.add('on'));
    const answered = h.page.waitForRequest((r) => r.url().endsWith('/api/confirm'));
    await h.page.click('#noBtn');
    assert.equal((await answered).postData(), '{"id":"demo","yes":false}');
    await h.done();
  });

  test('a failing confirm request returns to idle without a message', async () => {
    for (const handler of [(route) => route.abort('connectionreset'), json('<html>'), json({ say: 'x' }, 500)]) {
      const h = await openPage(live.browser, live.server, {
        query: 'confirm=' + encodeURIComponent('متأكد؟') + '&state=idle',
        routes: [['**/api/confirm', handler]],
      });
      await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
      await h.page.click('#yesBtn');
      await h.until(() => document.body.dataset.state === 'idle');
      await sleep(200);
      assert.equal(await h.state(), 'idle');
      assert.deepEqual(await h.chat(), []);
      assert.equal(await h.page.textContent('#toast'), '');
      await h.done();
    }
  });
});

describe('settings', () => {
  test('the key form saves a trimmed key, then removes it, at the real server', async () => {
    const h = await openPage(live.browser, live.server);
    await h.page.click('#settingsBtn');
    await h.page.fill('#geminiInput', '  AIzaSyTEST0123456789abc  ');
    const saved = h.page.waitForResponse((r) => r.url().endsWith('/api/config') && r.request().method() === 'POST');
    await h.page.click('#geminiSave');
    const res = await saved;
    assert.equal(res.request().postData(), '{"gemini_key":"AIzaSyTEST0123456789abc"}');
    const d = await res.json();
    assert.deepEqual(d, { gemini: true, hint: 'AIza…abc' });
    await h.until(() => document.getElementById('geminiState').textContent.startsWith('اتحفظ'));
    assert.equal(await h.page.textContent('#geminiState'), 'اتحفظ ✓ (AIza…abc)');
    assert.equal(await h.page.inputValue('#geminiInput'), '');
    assert.equal(await h.page.textContent('#toast'), 'مفتاح Gemini اتحفظ على الجهاز');
    // a new page reads the stored key's state
    const again = await openPage(live.browser, live.server);
    await again.until(() => document.getElementById('geminiState').textContent !== '');
    assert.equal(await again.page.textContent('#geminiState'), 'مفتاح متسجل ✓ AIza…abc');
    await again.done();

    await h.page.fill('#geminiInput', '   ');
    const removed = h.page.waitForResponse((r) => r.url().endsWith('/api/config') && r.request().method() === 'POST');
    await h.page.click('#geminiSave');
    const res2 = await removed;
    assert.equal(res2.request().postData(), '{"gemini_key":""}');
    await h.until(() => document.getElementById('geminiState').textContent === 'اتشال');
    assert.equal(await h.page.textContent('#toast'), 'اتشال المفتاح');
    await h.done();
  });

  test('a failing key save keeps the text and says so', async () => {
    for (const handler of [
      (route) => route.fulfill({ status: 500, contentType: 'text/plain; charset=utf-8', body: 'write failed\n' }),
      (route) => route.abort('failed'),
      json('[]'),
    ]) {
      const h = await openPage(live.browser, live.server, { routes: [['**/api/config', (route) =>
        route.request().method() === 'POST' ? handler(route) : route.continue()]] });
      await h.page.click('#settingsBtn');
      await h.page.fill('#geminiInput', 'AIzaKEEP');
      await h.page.click('#geminiSave');
      await h.until(() => document.getElementById('toast').textContent !== '');
      assert.equal(await h.page.textContent('#toast'), 'مش قادر أحفظ المفتاح');
      assert.equal(await h.page.inputValue('#geminiInput'), 'AIzaKEEP');
      assert.equal(await h.page.textContent('#geminiState'), 'مفيش مفتاح — بيستخدم الموديل المجاني');
      await h.done();
    }
  });

  test('the buttons open and close the chat panel, the settings and the banner', async () => {
    const h = await openPage(live.browser, live.server);
    await h.page.click('#chatBtn');
    assert.deepEqual(await shown(h), ['chatPanel', 'replyText']);
    await h.page.click('#chatBtn');
    assert.deepEqual(await shown(h), ['replyText']);
    await h.page.click('#chatBtn');
    await h.page.click('#closeChat');
    assert.deepEqual(await shown(h), ['replyText']);
    await h.page.click('#settingsBtn');
    assert.deepEqual(await shown(h), ['replyText', 'settingsModal']);
    await h.page.click('#settingsClose');
    assert.deepEqual(await shown(h), ['replyText']);
    await h.fake(() => document.getElementById('voiceBanner').classList.add('on'));
    const opened = h.page.waitForRequest((r) => r.url().endsWith('/api/open'));
    await h.page.click('#getChrome');
    assert.equal((await opened).postData(), JSON.stringify({ url: 'https://www.google.com/chrome/' }));
    await h.page.click('#bannerClose');
    assert.deepEqual(await shown(h), ['replyText']);
    await h.done();
  });

  test('the toast hides 3.2 s after the last notice', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle', clock: (page) => page.clock.install() });
    await h.page.clock.pauseAt(Date.now() + 1000);
    const on = () => h.fake(() => document.getElementById('toast').classList.contains('on'));
    await h.fake(() => window.__yaro.applyReply({ say: '', open: 'http://a.example/' }));
    assert.equal(await h.page.textContent('#toast'), 'فتحت: a.example/');
    await h.page.clock.runFor(3000);
    assert.equal(await on(), true);
    await h.fake(() => window.__yaro.applyReply({ say: '', open: 'HTTPS://b.example/x' }));
    await h.page.clock.runFor(3000);
    assert.equal(await on(), true, 'a new notice restarts the timer');
    assert.equal(await h.page.textContent('#toast'), 'فتحت: b.example/x');
    await h.page.clock.runFor(250);
    assert.equal(await on(), false);
    await h.done();
  });
});

describe('without speech recognition', () => {
  test('a banner and the settings hint at boot, a notice at the microphone, typing still works', async () => {
    const h = await openPage(live.browser, live.server, { recognition: false, storage: {} });
    assert.equal(await h.page.textContent('#voiceBannerText'), 'التحكم بالصوت محتاج Google Chrome (مجاني) — اكتب أوامرك دلوقتي أو نزّل كروم');
    assert.ok((await shown(h)).includes('voiceBanner'));
    assert.equal(await h.page.textContent('#srHint'),
      'المتصفح ده مش بيدعم التعرف على الصوت. نزّل Google Chrome (مجاني) من google.com/chrome وشغّل «يارو» تاني — ولو حبيت اكتب في الخانة تحت.');
    await h.page.click('#micBtn');
    assert.equal(await h.page.textContent('#toast'), 'المتصفح ده مش بيدعم الصوت — اكتب في الخانة أو نزّل Chrome');
    assert.equal(await h.fake(() => document.activeElement.id), 'textInput');
    await h.page.keyboard.press('Escape');
    await h.page.click('.chip >> nth=1');
    await h.waitState('speaking');
    await h.waitState('idle');
    await sleep(600);
    assert.equal(await h.state(), 'idle', 'no listening after the reply');
    await h.done();
  });

  test('with recognition the hint keeps its text and no banner shows', async () => {
    const h = await openPage(live.browser, live.server);
    assert.equal(await h.page.textContent('#srHint'), 'لو الصوت مش شغال، التطبيق محتاج Google Chrome (مجاني) — نزّله وشغّل «يارو» تاني.');
    assert.ok(!(await shown(h)).includes('voiceBanner'));
    assert.deepEqual(await ids(h, '.sw input'), ['convToggle', 'voiceToggle', 'autoListen', 'wakeToggle', 'autostartToggle', 'geminiInput']);
    await h.done();
  });
});

describe('requests', () => {
  test('every request that carries JSON is a POST that says so, whatever sends it', async () => {
    const h = await openPage(live.browser, live.server, { query: 'confirm=' + encodeURIComponent('متأكد؟') + '&state=idle' });
    const posted = [];
    h.page.on('request', (r) => {
      if (r.postData() !== null) posted.push(r);
    });
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/confirm'));
    await h.page.click('#yesBtn');
    await answered;
    await h.waitState('idle');
    const asked = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await typeLine(h, 'الساعة كام');
    await asked;
    await h.waitState('idle');
    const opened = h.page.waitForRequest((r) => r.url().endsWith('/api/open'));
    await h.fake(() => document.getElementById('plYT').click());
    await opened;
    await h.page.click('#settingsBtn');
    const saved = h.page.waitForResponse((r) => r.url().endsWith('/api/config') && r.request().method() === 'POST');
    await h.page.click('#geminiSave'); // an empty field: removes a key that is not there
    await saved;
    const rows = [];
    for (const r of posted) {
      const body = JSON.parse(r.postData());
      rows.push([new URL(r.url()).pathname, r.method(), (await r.allHeaders())['content-type'], typeof body, Array.isArray(body)]);
    }
    const row = (path) => [path, 'POST', 'application/json', 'object', false];
    assert.deepEqual(rows, [row('/api/confirm'), row('/api/ask'), row('/api/open'), row('/api/config')]);
    await h.done();
  });
});
