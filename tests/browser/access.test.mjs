// The page for every user: the keyboard alone, a screen reader's view (axe-core), and the
// sentences the page says when the server is gone, the key is stale or the voice is missing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { openPage, settled, typeLine } from './lib/page.mjs';
import { startServer } from './lib/server.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const IDLE_LABEL = 'اضغط على المايك واتكلم';
const GONE = 'يارو مقفول — افتحه من الأيقونة بتاعته';
const LOCKED = 'الصفحة دي مش متوصلة بيارو — افتح يارو من الأيقونة بتاعته';
const NO_VOICE = 'الصوت مش متاح في المتصفح ده — نزّل كروم مجاناً، أو اكتب أوامرك تحت';
const RING_WAIT = 20000;

const focused = (h) => h.fake(() => document.activeElement && (document.activeElement.id || document.activeElement.className));
const isOn = (id) => document.getElementById(id).classList.contains('on');
const srStarts = async (h) => (await h.log()).filter((x) => x === 'sr.start').length;

// Every axe violation on the page as it is now, as "rule: target" lines.
async function axeViolations(h) {
  await settled(h);
  if (!(await h.fake(() => typeof window.axe === 'object'))) await h.page.addScriptTag({ content: AXE });
  const found = await h.fake(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.flatMap((v) => v.nodes.map((n) => v.id + ': ' + n.target.join(' ')));
  });
  return found;
}

describe('Space', () => {
  test('starts the microphone only from the page itself or the microphone; every other control keeps its Space', async () => {
    const h = await openPage(live.browser, live.server);
    // nothing focused, then the microphone focused
    for (const where of ['page', 'micBtn']) {
      await h.fake((w) => (w === 'page' ? document.activeElement.blur() : document.getElementById(w).focus()), where);
      const before = await srStarts(h);
      await h.page.keyboard.press('Space');
      await h.waitState('listening');
      assert.equal(await srStarts(h), before + 1, where);
      await h.fake(() => window.__fake.srEnd());
      await h.waitState('idle');
    }
    const starts = await srStarts(h);

    // the settings button opens its dialog; inside it Space toggles a switch and types a space
    await h.page.focus('#settingsBtn');
    await h.page.keyboard.press('Space');
    await h.until(() => document.getElementById('settingsModal').classList.contains('on'));
    assert.equal(await focused(h), 'convToggle', 'focus moves into the dialog');
    await h.page.keyboard.press('Space');
    assert.equal(await h.page.isChecked('#convToggle'), false);
    await h.page.focus('#geminiInput');
    await h.page.keyboard.type('a b');
    assert.equal(await h.page.inputValue('#geminiInput'), 'a b');
    await h.page.focus('#settingsClose');
    await h.page.keyboard.press('Space');
    await h.until(() => !document.getElementById('settingsModal').classList.contains('on'));
    assert.equal(await focused(h), 'settingsBtn', 'focus goes back to the button that opened it');

    // a chip runs its own command with Space
    const asked = h.page.waitForRequest((r) => r.url().endsWith('/api/ask'));
    await h.page.focus('.chip >> nth=2');
    await h.page.keyboard.press('Space');
    assert.equal(JSON.parse((await asked).postData()).text, 'الساعة كام');
    await h.waitState('idle');
    assert.equal(await srStarts(h), starts, 'no listening from any of these');
    await h.done();
  });

  test('on the confirmation dialog Space answers with the focused button', async () => {
    const h = await openPage(live.browser, live.server, { query: 'confirm=' + encodeURIComponent('متأكد؟') + '&state=idle' });
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    assert.equal(await focused(h), 'noBtn', 'the safe answer has the focus');
    const answered = h.page.waitForRequest((r) => r.url().endsWith('/api/confirm'));
    await h.page.keyboard.press('Space');
    assert.equal((await answered).postData(), '{"id":"demo","yes":false}');
    await h.waitState('idle');
    assert.equal(await srStarts(h), 0);
    await h.done();
  });
});

describe('keyboard only', () => {
  test('Tab reaches every control of the page in order, and the dialogs keep Tab inside until closed', async () => {
    const h = await openPage(live.browser, live.server);
    await h.fake(() => document.activeElement.blur());
    const walk = [];
    for (let i = 0; i < 12; i++) {
      await h.page.keyboard.press('Tab');
      walk.push(await focused(h));
    }
    for (const id of ['chatBtn', 'settingsBtn', 'micBtn', 'textInput', 'sendBtn']) assert.ok(walk.includes(id), id + ' in ' + walk);
    assert.equal(walk.filter((x) => x === 'chip').length, 5, walk.join());

    // the focus is drawn on every control, the text box included (its bar lights up)
    for (const sel of ['#settingsBtn', '.chip', '#micBtn', '#sendBtn']) {
      await h.page.focus(sel);
      const outline = await h.page.$eval(sel, (e) => getComputedStyle(e).outlineStyle);
      assert.equal(outline, 'solid', sel);
    }
    await h.page.focus('#textInput');
    const ring = await h.page.$eval('.composer', (e) => getComputedStyle(e).boxShadow);
    await h.fake(() => document.activeElement.blur());
    assert.notEqual(await h.page.$eval('.composer', (e) => getComputedStyle(e).boxShadow), ring);

    // the settings dialog: Tab and Shift+Tab cycle inside it, Escape returns the focus
    await h.page.focus('#settingsBtn');
    await h.page.keyboard.press('Enter');
    await h.until(() => document.getElementById('settingsModal').classList.contains('on'));
    // the start-with-the-computer switch takes the focus once the system's state is read
    await h.until(() => document.getElementById('autostartToggle').dataset.state === 'off');
    const inside = [];
    for (let i = 0; i < 9; i++) {
      inside.push(await focused(h));
      await h.page.keyboard.press('Tab');
    }
    assert.deepEqual(inside, ['convToggle', 'voiceToggle', 'autoListen', 'wakeToggle', 'autostartToggle', 'geminiInput', 'geminiSave', 'settingsClose', 'convToggle']);
    await h.page.keyboard.press('Shift+Tab');
    await h.page.keyboard.press('Shift+Tab');
    assert.equal(await focused(h), 'settingsClose');
    await h.page.keyboard.press('Escape');
    assert.equal(await h.fake(() => document.getElementById('settingsModal').classList.contains('on')), false);
    assert.equal(await focused(h), 'settingsBtn');
    await h.done();
  });

  test('a confirmation opened by a typed command takes the focus and gives it back to the text box', async () => {
    const h = await openPage(live.browser, live.server);
    await typeLine(h, 'اقفل الكمبيوتر');
    await h.until(() => document.getElementById('confirmModal').classList.contains('on'));
    assert.equal(await focused(h), 'noBtn');
    await h.page.keyboard.press('Tab');
    assert.equal(await focused(h), 'yesBtn');
    await h.page.keyboard.press('Tab');
    assert.equal(await focused(h), 'noBtn', 'Tab stays in the dialog');
    const answered = h.page.waitForResponse((r) => r.url().endsWith('/api/confirm'));
    await h.page.keyboard.press('Enter');
    assert.equal(JSON.parse((await answered).request().postData()).yes, false);
    assert.equal(await focused(h), 'textInput');
    await h.done();
  });

  test('the due card takes the focus: Space on «كمان 5 دقايق» snoozes, and the focus comes back', async () => {
    const h = await openPage(live.browser, live.server);
    await typeLine(h, 'تايمر 3 ثواني');
    await h.page.focus('#textInput');
    await h.until(() => document.getElementById('dueModal').classList.contains('on'), null, RING_WAIT);
    assert.equal(await focused(h), 'dueAck');
    assert.equal(await h.page.getAttribute('#dueModal [role=alertdialog]', 'aria-labelledby'), 'dueText');
    await h.page.keyboard.press('Tab');
    assert.equal(await focused(h), 'dueSnooze');
    const snoozed = h.page.waitForRequest((r) => r.url().endsWith('/api/reminders/snooze'));
    await h.page.keyboard.press('Space');
    await snoozed;
    assert.equal(h.sent('/api/reminders/ack').length, 0, 'snoozed, not acknowledged');
    await h.until(() => !document.getElementById('dueModal').classList.contains('on'));
    assert.equal(await focused(h), 'textInput');
    // the snoozed timer's chip: its cancel button is named in words
    await h.until(() => document.querySelector('#timerTray .timer-x') !== null);
    const cancel = h.page.locator('#timerTray .timer-x');
    const cancelled = h.page.waitForRequest((r) => r.url().endsWith('/api/reminders/cancel'));
    await cancel.focus();
    await h.page.keyboard.press('Space');
    await cancelled;
    await h.done();
  });
});

describe('a screen reader\'s view', () => {
  test('axe finds no violation at rest, in the dialogs, with a timer, a due card, the player, and on the first run', async () => {
    const h = await openPage(live.browser, live.server);
    assert.deepEqual(await axeViolations(h), [], 'at rest');
    await h.page.click('#settingsBtn');
    assert.deepEqual(await axeViolations(h), [], 'settings');
    await h.page.keyboard.press('Escape');
    await h.fake(() => window.__yaro.applyReply({ say: 'متأكد إنك عايز تقفل الجهاز؟', pending: 'x' }));
    assert.deepEqual(await axeViolations(h), [], 'confirm');
    await h.page.keyboard.press('Escape');
    await h.fake(() => window.__yaro.playVideo({ id: 'abcdefghijk', title: 'A - B' }));
    await h.page.click('#chatBtn');
    assert.deepEqual(await axeViolations(h), [], 'video and chat');
    await typeLine(h, 'تايمر 3 ثواني');
    await h.until(() => document.querySelector('#timerTray .timer-chip') !== null);
    assert.deepEqual(await axeViolations(h), [], 'timer');
    await h.until(() => document.getElementById('dueModal').classList.contains('on'), null, RING_WAIT);
    assert.deepEqual(await axeViolations(h), [], 'due');
    await h.page.click('#dueAck'); // answered, so it rings on no later page
    await h.until(() => !document.getElementById('dueModal').classList.contains('on'));
    await h.done();

    // first run: no stored settings, and a browser without recognition shows its banner
    const first = await openPage(live.browser, live.server, { storage: {}, recognition: false });
    await first.until(() => document.getElementById('voiceBanner').classList.contains('on'));
    assert.deepEqual(await axeViolations(first), [], 'first run without a voice');
    await first.done();
  });

  test('the reply, the status, the toast and the banner are live regions; every button has a name in words', async () => {
    const h = await openPage(live.browser, live.server);
    const roles = await h.fake(() => ({
      reply: document.getElementById('replyText').getAttribute('aria-live'),
      status: document.querySelector('.statusline').getAttribute('role'),
      toast: document.getElementById('toast').getAttribute('role'),
      banner: document.getElementById('voiceBanner').getAttribute('role'),
      log: document.getElementById('chatLog').getAttribute('role'),
    }));
    assert.deepEqual(roles, { reply: 'polite', status: 'status', toast: 'status', banner: 'status', log: 'log' });
    // a symbol is no name: each button's accessible name has Arabic letters
    const snap = await h.page.locator('body').ariaSnapshot();
    for (const sym of ['☰', '⚙', '↑', '×']) assert.ok(!new RegExp('button "' + sym + '"').test(snap), sym + ' named by its symbol:\n' + snap);
    // the reply's copy in the status line is not read twice
    await typeLine(h, 'الساعة كام');
    await h.until(() => document.getElementById('statusText').getAttribute('aria-hidden') === 'true');
    assert.equal(await h.page.getAttribute('#replyText', 'aria-live'), 'polite');
    await h.done();
  });
});

describe('one true sentence per state', () => {
  test('the server gone: the pill, a typed command, and requests that back off', async () => {
    const server = await startServer();
    const h = await openPage(live.browser, server, { clock: (page) => page.clock.install() });
    await h.page.clock.pauseAt(Date.now() + 1000);
    // the requests in flight, and the moments (in page seconds) the event stream was asked for
    const open = new Set();
    const tries = [];
    let second = 0;
    h.context.on('request', (r) => {
      open.add(r);
      if (new URL(r.url()).pathname === '/api/events') tries.push(second);
    });
    h.context.on('requestfailed', (r) => open.delete(r));
    h.context.on('requestfinished', (r) => open.delete(r));
    await server.stop();
    await typeLine(h, 'الساعة كام');
    await h.until((s) => document.getElementById('statusText').textContent === s, GONE);
    assert.equal(await h.page.textContent('#netPill'), 'غير متصل');
    assert.equal(await h.page.textContent('#toast'), '', 'no second sentence');
    assert.equal(await h.state(), 'idle');

    // three minutes of the page's clock, a second at a time, each step once its requests ended
    for (second = 1; second <= 180; second++) {
      await h.page.clock.runFor(1000);
      await h.until(() => true);
      for (let i = 0; i < 500 && open.size; i++) await new Promise((r) => setTimeout(r, 10));
    }
    const late = tries.filter((s) => s > 60);
    assert.ok(tries.length >= 3, 'it keeps trying: ' + tries);
    assert.ok(late.length <= 5, 'after the first minute at most one try every 30 s: ' + tries);
    for (let i = 1; i < late.length; i++) assert.ok(late[i] - late[i - 1] >= 29, 'tries at ' + tries);
    assert.equal(await h.status(), GONE);
    assert.equal(await h.page.textContent('#netPill'), 'غير متصل');
    await h.done();
  });

  test('a stale key: no greeting under the icon banner, and the microphone does not replace it', async () => {
    const used = await live.server.launchCode();
    const spent = await openPage(live.browser, live.server, { launch: used, query: 'state=idle' });
    await spent.done();
    for (const [name, launch] of [['used code', used], ['no code', false]]) {
      const h = await openPage(live.browser, live.server, { launch, wait: false, clock: (page) => page.clock.install() });
      await h.until(() => document.getElementById('voiceBanner').classList.contains('on'));
      await h.page.clock.pauseAt(Date.now() + 1000);
      await h.page.clock.runFor(5000); // past the greeting's moment and any notice's life
      await h.page.click('#micBtn');
      assert.equal(await h.page.textContent('#voiceBannerText'), LOCKED, name);
      assert.equal(await h.fake(isOn, 'voiceBanner'), true, name);
      assert.equal(await h.reply(), '', name + ': no greeting');
      assert.equal(await h.status(), '', name + ': no other sentence');
      assert.equal(await h.state(), 'idle', name + ': not listening');
      assert.equal(await h.fake(() => window.__fake.recs.length), 0);
      // a typed command is refused by the server: the same banner, nothing else
      await typeLine(h, 'الساعة كام');
      await h.waitState('idle');
      await h.until(() => document.querySelectorAll('#chatLog .msg').length === 1);
      assert.equal(await h.page.textContent('#voiceBannerText'), LOCKED, name);
      assert.equal(await h.page.textContent('#toast'), '', name);
      assert.equal(await h.page.textContent('#netPill'), 'غير متصل', name);
      await h.done();
    }
  });

  test('a key that stops working while the page is open (the server restarted) brings the icon banner', async () => {
    const h = await openPage(live.browser, live.server);
    await h.context.route('**/api/**', (route) =>
      route.fulfill({ status: 401, contentType: 'text/plain; charset=utf-8', body: 'unauthorized\n' }));
    await typeLine(h, 'الساعة كام');
    await h.until(() => document.getElementById('voiceBanner').classList.contains('on'));
    assert.equal(await h.page.textContent('#voiceBannerText'), LOCKED);
    assert.equal(await h.page.isVisible('#getChrome'), false);
    assert.equal(await h.page.textContent('#netPill'), 'غير متصل');
    assert.notEqual(await h.status(), 'النت مش متاح');
    await h.done();
  });
});

describe('Chromium without a voice service', () => {
  test('the first failure stops listening after replies, keeps the reply, and says so once in the banner', async () => {
    const h = await openPage(live.browser, live.server, { storage: {} }); // listening after replies is on
    await h.waitState('listening'); // after the greeting
    await h.fake(() => window.__fake.srError('network'));
    await h.waitState('idle');
    const greeting = await h.reply();
    assert.match(greeting, /تحت أمرك/);
    assert.equal(await h.status(), IDLE_LABEL, 'the status does not repeat the reply nor add a sentence');
    assert.equal(await h.page.textContent('#voiceBannerText'), NO_VOICE);
    assert.equal(await h.fake(isOn, 'voiceBanner'), true);
    assert.equal(await h.page.isVisible('#getChrome'), true);
    assert.equal(await h.page.textContent('#toast'), '', 'no toast says it a second time');

    // the next reply stays up and nothing listens again
    const starts = await srStarts(h);
    await typeLine(h, 'الساعة كام');
    await h.until((g) => document.getElementById('replyText').textContent !== g, greeting);
    await h.waitState('idle');
    assert.equal(await h.status(), IDLE_LABEL);
    assert.equal(await srStarts(h), starts, 'no listening on its own');
    // the microphone still tries when the user asks
    await h.page.click('#micBtn');
    await h.waitState('listening');
    await h.done();
  });

  test('a reply not followed by listening leaves the idle label above it, not the same sentence twice', async () => {
    const h = await openPage(live.browser, live.server); // listening after replies is off
    for (const line of ['الساعة كام', 'انت مين']) {
      const before = await h.reply();
      await typeLine(h, line);
      await h.until((b) => document.getElementById('replyText').textContent !== b, before);
      const reply = await h.reply();
      await h.waitState('idle');
      assert.equal(await h.status(), IDLE_LABEL, line);
      assert.equal(await h.reply(), reply, line);
    }
    await h.done();
  });
});
