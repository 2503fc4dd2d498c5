// The page's structure and look: elements, texts, tokens, sizes, layers and motion.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openPage, settled, sleep } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const rect = (h, sel) => h.page.$eval(sel, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
});
const style = (h, sel, props) => h.page.$eval(sel, (e, ps) => {
  const cs = getComputedStyle(e);
  return Object.fromEntries(ps.map((p) => [p, cs.getPropertyValue(p)]));
}, props);
const scaleOf = (m) => (m === 'none' ? 1 : Number(/matrix\(([^,]+)/.exec(m)[1]));
// The scale an element's transition lands on (read once it settles, or after 4 s).
async function landedScale(h, sel, want) {
  await h.until(([q, w]) => {
    const m = getComputedStyle(document.querySelector(q)).transform;
    const c = m === 'none' ? 1 : Number(/matrix\(([^,]+)/.exec(m)[1]);
    return Math.abs(c - w) < 0.001;
  }, [sel, want], 4000).catch(() => {});
  return scaleOf((await style(h, sel, ['transform'])).transform);
}

describe('document', () => {
  test('head, body rows and the texts that stand in the markup', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle' });
    const doc = await h.fake(() => ({
      lang: document.documentElement.lang,
      dir: document.documentElement.dir,
      title: document.title,
      charset: document.characterSet,
      viewport: document.querySelector('meta[name=viewport]').content,
      scheme: document.querySelector('meta[name=color-scheme]').content,
      icon: decodeURIComponent(document.querySelector('link[rel=icon]').href),
      css: document.head.querySelector('link[rel=stylesheet]').getAttribute('href'),
      rows: [...document.body.children].map((e) => [e.tagName.toLowerCase(), e.id, e.className]),
      lastScript: document.body.lastElementChild.getAttribute('src'),
    }));
    assert.equal(doc.lang, 'ar');
    assert.equal(doc.dir, 'rtl');
    assert.equal(doc.title, 'يارو');
    assert.equal(doc.charset, 'UTF-8');
    assert.equal(doc.viewport, 'width=device-width,initial-scale=1');
    assert.equal(doc.scheme, 'dark');
    assert.match(doc.icon, /^data:image\/svg\+xml,.*viewBox='0 0 32 32'.*cx='16' cy='16' r='14' fill='#2b6cff'.*cx='13' cy='12' r='5' fill='#d8f6ff'/);
    assert.equal(doc.css, '/style.css');
    assert.equal(doc.lastScript, '/wake.js');
    assert.deepEqual(doc.rows, [
      ['div', '', 'bg'], ['header', '', 'topbar'], ['main', '', 'stage'], ['div', 'chips', 'chips'],
      ['footer', '', 'composer glass'], ['aside', 'chatPanel', 'chatpanel glass'], ['section', 'player', 'player glass'],
      ['div', 'confirmModal', 'modal'], ['div', 'settingsModal', 'modal'], ['div', 'voiceBanner', 'banner glass'],
      ['div', 'toast', 'toast'], ['div', 'dueModal', 'modal due'], ['script', '', ''], ['script', '', ''], ['script', '', ''], ['script', '', ''],
    ]);
    const classes = await h.fake(() => ({
      bg: [...document.querySelector('.bg').children].map((e) => e.className),
      orb: [...document.getElementById('orb').children].map((e) => e.className || e.id),
      core: [...document.querySelector('.core').children].map((e) => e.className),
      wave: [document.getElementById('wave').getAttribute('width'), document.getElementById('wave').getAttribute('height')],
    }));
    assert.deepEqual(classes.bg, ['blob b1', 'blob b2', 'blob b3', 'grid', 'scan', 'vignette']);
    assert.deepEqual(classes.orb, ['halo', 'halo h2', 'ring r1', 'ring r2', 'ring r3', 'wave', 'bars', 'core']);
    assert.deepEqual(classes.core, ['core-inner', 'spark']);
    assert.deepEqual(classes.wave, ['560', '560']);

    const texts = [
      ['.logo', 'يارو'], ['.tag', 'YARO · PERSONAL AI'], ['#netPill', 'متصل'], ['#chatBtn', '☰'], ['#settingsBtn', '⚙'],
      ['#statusText', 'اضغط على المايك واتكلم'], ['#replyText', ''], ['#sendBtn', '↑'], ['.cp-head span', 'المحادثة'],
      ['#closeChat', '×'], ['#plTitle', 'بيشتغل…'], ['#plYT', 'افتح يوتيوب'], ['#plClose', '×'], ['.card-ico', '!'],
      ['#confirmText', 'متأكد؟'], ['#yesBtn', 'أيوة، متأكد'], ['#noBtn', 'لا، بلاش'], ['#settingsModal h3', 'الإعدادات'],
      ['#geminiSave', 'حفظ المفتاح'], ['#settingsClose', 'تمام'], ['#voiceBannerText', 'للتحكم بالصوت محتاج Google Chrome (مجاني)'],
      ['#getChrome', 'نزّل كروم'], ['#bannerClose', '×'], ['.keyrow > span', 'مفتاح Gemini (اختياري)'],
    ];
    for (const [sel, text] of texts) assert.equal((await h.page.textContent(sel)).trim(), text, sel);
    const titles = await h.page.$$eval('[title]', (xs) => xs.map((x) => [x.id, x.title]));
    assert.deepEqual(titles, [['chatBtn', 'المحادثة'], ['settingsBtn', 'الإعدادات'], ['micBtn', 'اتكلم (مسافة)'], ['sendBtn', 'إرسال'], ['plFrame', 'الفيديو']]);
    const field = await h.page.$eval('#textInput', (e) => [e.type, e.placeholder, e.autocomplete, e.spellcheck]);
    assert.deepEqual(field, ['text', 'اكتب أو اتكلم يا مستر دابيل…', 'off', false]);
    const frame = await h.page.$eval('#plFrame', (e) => [e.getAttribute('allow'), e.allowFullscreen, e.hasAttribute('src')]);
    assert.deepEqual(frame, ['autoplay; encrypted-media; picture-in-picture', true, false]);
    const switches = await h.page.$$eval('label.sw', (ls) => ls.map((l) => [l.querySelector('span').textContent, l.querySelector('input').id]));
    assert.deepEqual(switches, [['وضع المحادثة المستمر', 'convToggle'], ['صوت الرد', 'voiceToggle'], ['تسمعني بعد كل رد', 'autoListen'], ['اسمعني لما أقول يا يارو', 'wakeToggle'], ['يشتغل مع الجهاز', 'autostartToggle'], ['مفتاح Gemini (اختياري)', 'geminiInput']]);
    assert.equal(await h.page.$eval('#geminiInput', (e) => e.type), 'password');
    const mic = await h.page.$eval('.mic-svg', (s) => ({
      hidden: s.getAttribute('aria-hidden'),
      box: s.getAttribute('viewBox'),
      paths: [...s.querySelectorAll('path')].map((p) => p.getAttribute('d')),
    }));
    assert.deepEqual(mic, {
      hidden: 'true',
      box: '0 0 24 24',
      paths: ['M12 15.2a3.3 3.3 0 0 0 3.3-3.3V6a3.3 3.3 0 1 0-6.6 0v5.9A3.3 3.3 0 0 0 12 15.2Z', 'M6.2 11.6a5.8 5.8 0 0 0 11.6 0M12 17.4V21M9.2 21h5.6'],
    });
    await h.done();
  });

  test('nothing is loaded from elsewhere', async () => {
    const h = await openPage(live.browser, live.server);
    await sleep(300);
    const outside = h.requests.filter((r) => !r.url.startsWith(live.server.url + '/') && !r.url.startsWith('data:'));
    assert.deepEqual(outside, []);
    const loaded = h.requests.filter((r) => r.method === 'GET').map((r) => new URL(r.url).pathname);
    assert.deepEqual(loaded.slice(0, 3), ['/', '/style.css', '/app.js']);
    await h.done();
  });
});

describe('look', () => {
  test('design tokens and the global rules', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle' });
    const tokens = await style(h, ':root', ['--cyan', '--deep', '--glass', '--glass-line', '--text', '--muted', '--font']);
    assert.deepEqual(Object.fromEntries(Object.entries(tokens).map(([k, v]) => [k, v.trim()])), {
      '--cyan': '#35e0ff',
      '--deep': '#04060e',
      '--glass': 'rgba(12, 26, 48, .42)',
      '--glass-line': 'rgba(120, 200, 255, .16)',
      '--text': '#e9f4ff',
      '--muted': 'rgba(168, 205, 235, .8)',
      '--font': '"Segoe UI", Tahoma, system-ui, -apple-system, sans-serif',
    });
    const body = await style(h, 'body', ['margin', 'background-color', 'color', 'overflow', 'direction', 'user-select']);
    assert.deepEqual(body, {
      margin: '0px', 'background-color': 'rgb(4, 6, 14)', color: 'rgb(233, 244, 255)', overflow: 'hidden', direction: 'rtl', 'user-select': 'none',
    });
    const layers = {};
    for (const sel of ['.bg', '.stage', '.chips', '.chatpanel', '.player', '.topbar', '.composer', '.banner', '.modal', '.toast']) {
      layers[sel] = (await style(h, sel, ['z-index']))['z-index'];
    }
    assert.deepEqual(layers, {
      '.bg': '0', '.stage': '10', '.chips': '15', '.chatpanel': '18', '.player': '18', '.topbar': '20', '.composer': '20', '.banner': '30', '.modal': '40', '.toast': '50',
    });
    await h.done();
  });

  for (const [width, narrow] of [[900, true], [901, false]]) {
    test(`at ${width} px the ${narrow ? 'narrow' : 'full'} sizes apply`, async () => {
      const h = await openPage(live.browser, live.server, { query: 'state=idle&panel=1&video=abcdefghijk', viewport: { width, height: 800 } });
      await sleep(700);
      await settled(h);
      const orb = await rect(h, '#orb');
      const core = await rect(h, '.core');
      const panel = await rect(h, '#chatPanel');
      const player = await rect(h, '#player');
      const wave = await rect(h, '#wave');
      assert.equal(orb.width, narrow ? 300 : 420);
      assert.equal(core.width, narrow ? 128 : 184);
      assert.equal(wave.width, orb.width + 180, 'the canvas keeps its 90 px inset');
      // the bars stand where the canvas draws its levels: inner end (round cap) at .38 of its width
      await h.fake(() => window.__yaro.setState('speaking'));
      const bars = await rect(h, '.bars');
      const top = await rect(h, '.bar >> nth=0');
      assert.deepEqual([bars.left, bars.top, bars.width], [wave.left, wave.top, wave.width]);
      assert.ok(Math.abs((bars.top + bars.height / 2 - top.bottom) - (0.38 * wave.width - 1.1)) < 0.05, `inner end ${bars.top + bars.height / 2 - top.bottom}`);
      assert.equal(panel.width, narrow ? width - 40 : 380);
      assert.equal(panel.left, narrow ? 20 : 26);
      assert.equal(player.width, narrow ? width - 40 : 380);
      assert.equal(width - player.right, narrow ? 20 : 26);
      assert.equal((await style(h, '.tag', ['display'])).display, narrow ? 'none' : 'block');
      await h.done();
    });
  }

  test('right to left: brand right, buttons left, chat panel left, player right, the user right', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle&panel=1&video=abcdefghijk' });
    await h.fake(() => { window.__yaro.addMsg('user', 'سؤال'); window.__yaro.addMsg('yaro', 'جواب'); });
    await sleep(700);
    await settled(h);
    const brand = await rect(h, '.brand');
    const buttons = await rect(h, '.topright');
    assert.ok(brand.left > buttons.right);
    assert.ok((await rect(h, '#chatPanel')).right < 620);
    assert.ok((await rect(h, '#player')).left > 620);
    const msgs = await h.page.$$eval('.msg', (ms) => ms.map((m) => [m.className, Math.round(m.getBoundingClientRect().right), Math.round(m.getBoundingClientRect().left)]));
    const body = await rect(h, '#chatLog');
    assert.equal(msgs[0][0], 'msg user');
    assert.equal(msgs[0][1], Math.round(body.right - 16), 'the user at the right');
    assert.equal(msgs[1][2], Math.round(body.left + 16), 'the assistant at the left');
    const mic = await rect(h, '#micBtn');
    const send = await rect(h, '#sendBtn');
    assert.ok(mic.left > send.right, 'the microphone at the right end of the composer');
    await h.done();
  });

  test('the empty reply line keeps its place; a long title stays on one line with an ellipsis', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle' });
    const reply = await rect(h, '#replyText');
    assert.equal(reply.height, 60);
    const before = await rect(h, '#statusText');
    await h.fake(() => window.__yaro.demo('idle', 'سطر قصير'));
    await sleep(600);
    await settled(h);
    assert.deepEqual(await rect(h, '#statusText'), before);
    await h.fake(() => window.__yaro.playVideo({ id: 'abcdefghijk', title: 'A very long music video title '.repeat(6) }));
    const t = await h.page.$eval('#plTitle', (e) => [e.scrollWidth > e.clientWidth, getComputedStyle(e).textOverflow, e.getBoundingClientRect().height]);
    assert.deepEqual(t.slice(0, 2), [true, 'ellipsis']);
    assert.ok(t[2] < 24, 'one line');
    await h.done();
  });

  test('the shown toast lets clicks through to what lies under it', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle' });
    await h.fake(() => window.__yaro.applyReply({ say: '', open: 'https://www.google.com/search?q=' + 'x'.repeat(20) }));
    await sleep(500);
    await settled(h);
    const t = await rect(h, '#toast');
    const chip = await rect(h, '.chip >> nth=2');
    assert.ok(t.top < chip.bottom && t.bottom > chip.top, 'the toast covers the chips row');
    const x = Math.max(t.left, chip.left) + 3;
    const y = (Math.max(t.top, chip.top) + Math.min(t.bottom, chip.bottom)) / 2;
    const hit = await h.fake(([px, py]) => document.elementFromPoint(px, py).className, [x, y]);
    assert.equal(hit, 'chip');
    await h.done();
  });
});

describe('motion', () => {
  test('with motion on, every loop runs with its keyframes and the states change the orb', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle', reducedMotion: 'no-preference' });
    const anim = async (sel) => (await style(h, sel, ['animation-name', 'animation-duration', 'animation-direction']));
    const expected = [
      ['.b1', 'drift1', '26s'], ['.b2', 'drift2', '32s'], ['.b3', 'drift3', '38s'], ['.grid', 'gridDrift', '40s'],
      ['.scan', 'scanMove', '9s'], ['.live', 'livePulse', '2.4s'], ['.halo', 'haloPulse', '5.5s'], ['.h2', 'haloPulse', '7.5s'],
      ['.r1', 'spin', '8s'], ['.r2', 'spin', '13s'], ['.r3', 'spin', '21s'], ['.core', 'breathe', '6s'],
      ['.core-inner', 'sheen', '12s'], ['.spark', 'sparkFlicker', '4s'],
    ];
    for (const [sel, name, dur] of expected) {
      const a = await anim(sel);
      assert.deepEqual([a['animation-name'], a['animation-duration']], [name, dur], sel);
    }
    assert.equal((await anim('.h2'))['animation-direction'], 'reverse');
    assert.equal((await anim('.r2'))['animation-direction'], 'reverse');
    await h.fake(() => window.__yaro.setState('listening'));
    assert.equal((await anim('.halo'))['animation-duration'], '2.2s');
    assert.equal((await anim('.h2'))['animation-direction'], 'reverse');
    assert.equal((await anim('.mic-pulse'))['animation-name'], 'ringOut');
    const orb = await landedScale(h, '#orb', 1.03);
    assert.ok(Math.abs(orb - 1.03) < 0.001, `orb scale ${orb}`);
    assert.equal((await style(h, '.core', ['box-shadow']))['box-shadow'].split('px, ').length, 3);
    await h.fake(() => window.__yaro.setState('thinking'));
    assert.equal((await style(h, '.r1', ['opacity'])).opacity, '0.45');
    await h.fake(() => window.__yaro.setState('speaking'));
    assert.equal((await style(h, '.bar', ['animation-name']))['animation-name'], 'barPulse', 'the bars pulse with the voice');
    await h.done();
  });

  test('with reduced motion the loops stop, the state scales the core and lifts the halos', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle' });
    for (const sel of ['.b1', '.grid', '.scan', '.halo', '.h2', '.r1', '.core', '.core-inner', '.spark', '.live']) {
      assert.equal((await style(h, sel, ['animation-name']))['animation-name'], 'none', sel);
    }
    for (const [state, core, halo] of [['listening', 1.05, '1'], ['thinking', 0.94, '0.75'], ['speaking', 1.06, '1'], ['idle', 1, '0.75']]) {
      await h.fake((s) => window.__yaro.setState(s), state);
      // the .6 s transition lands on the state's scale
      const c = await landedScale(h, '.core', core);
      assert.ok(Math.abs(c - core) < 0.001, `${state}: core scale ${c}`);
      assert.equal((await style(h, '.halo', ['opacity'])).opacity, halo, state);
    }
    // while speaking the bars stand at one level instead of pulsing
    await h.fake(() => window.__yaro.setState('speaking'));
    assert.equal((await style(h, '.bar', ['animation-name']))['animation-name'], 'none');
    // feedback still moves: the pulse ring and the message entrance
    await h.fake(() => window.__yaro.setState('listening'));
    assert.equal((await style(h, '.mic-pulse', ['animation-name']))['animation-name'], 'ringOut');
    await h.fake(() => window.__yaro.addMsg('yaro', 'x'));
    assert.equal((await style(h, '.msg', ['animation-name']))['animation-name'], 'msgIn');
    assert.equal((await style(h, '.core', ['transition-duration']))['transition-duration'], '0.6s, 0.6s');
    await h.done();
  });
});
