// Listening, the microphone tap, the waveform and the spoken reply, through the stand-ins.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openPage, sleep } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const IDLE_LABEL = 'اضغط على المايك واتكلم';

async function listen(h) {
  await h.page.click('#micBtn');
  await h.waitState('listening');
}

// The idle pattern: the ring of bars shown, each bar's loop running on the compositor.
// The bars are shown; with motion they pulse, with reduced motion they stand still at one level.
const barsShown = (h) => h.fake(() => {
  const b = document.querySelector('.bars');
  const bars = [...b.querySelectorAll('.bar')];
  const still = matchMedia('(prefers-reduced-motion: reduce)').matches;
  return getComputedStyle(b).display !== 'none' && bars.length === 84 &&
    bars.every((x) => (still ? x.getAnimations().length === 0
      : x.getAnimations().some((a) => a.animationName === 'barPulse' && a.playState === 'running')));
});
const canvasBlank = (h) => h.fake(() => {
  const c = document.getElementById('wave');
  return c.getContext('2d').getImageData(0, 0, c.width, c.height).data.every((v) => v === 0);
});

describe('recognition', () => {
  test('a final result starts a turn with the settings and microphone the page asked for', async () => {
    const h = await openPage(live.browser, live.server);
    await listen(h);
    const rec = await h.fake(() => {
      const r = window.__fake.recs[0];
      return { n: window.__fake.recs.length, lang: r.lang, continuous: r.continuous, interim: r.interimResults, alts: r.maxAlternatives };
    });
    assert.deepEqual(rec, { n: 1, lang: 'ar-EG', continuous: false, interim: true, alts: 1 });
    assert.deepEqual(await h.fake(() => window.__fake.micRequests), [{ audio: { echoCancellation: true, noiseSuppression: true } }]);
    assert.equal(await h.page.getAttribute('#micBtn', 'class'), 'mic on');

    await h.fake(() => window.__fake.srResult('  انت  ', false));
    assert.equal(await h.status(), 'انت');
    assert.equal(await h.state(), 'listening');

    const asked = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    // read in the same step: the real server's answer may otherwise land before the look
    const now = await h.fake(() => {
      window.__fake.srResult(' انت مين ', true);
      return [document.body.dataset.state, document.getElementById('micBtn').className];
    });
    assert.deepEqual(now, ['thinking', 'mic']);
    // the end that follows a final result leaves the turn alone
    await h.fake(() => window.__fake.srEnd());
    const res = await asked;
    assert.equal(res.request().postData(), JSON.stringify({ text: 'انت مين' }));
    const reply = await res.json();
    await h.waitState('idle');
    assert.equal(await h.reply(), reply.say);
    assert.deepEqual((await h.chat()).slice(-2), [['user', 'انت مين'], ['yaro', reply.say]]);
    // the second session reuses the one recognition object
    await listen(h);
    assert.equal(await h.fake(() => window.__fake.recs.length), 1);
    await h.done();
  });

  test('errors give their labels; a missing voice service is said in the banner alone, each time it fails', async () => {
    const h = await openPage(live.browser, live.server);
    const cases = [
      // [error code, status label or null for unchanged, banner shown]
      ['no-speech', 'مسمعتش حاجة، جرّب تاني', false],
      ['aborted', null, false],
      ['not-allowed', IDLE_LABEL, true],
      ['not-allowed', IDLE_LABEL, true],
      ['network', IDLE_LABEL, true],
      ['service-not-allowed', IDLE_LABEL, true],
      ['language-not-supported', IDLE_LABEL, true],
      ['audio-capture', 'حصلت مشكلة في المايك', false],
      ['something-new', 'حصلت مشكلة في المايك', false],
    ];
    for (const [code, label, warns] of cases) {
      await h.fake(() => {
        const t = document.getElementById('toast');
        t.textContent = '';
        t.classList.remove('on');
        document.getElementById('voiceBanner').classList.remove('on');
        document.activeElement.blur();
      });
      await listen(h);
      await h.fake(() => window.__fake.srResult('كلام ناقص', false));
      await h.fake((c) => window.__fake.srError(c), code);
      assert.equal(await h.state(), 'idle', code);
      assert.equal(await h.status(), label ?? 'كلام ناقص', code);
      const seen = await h.fake(() => ({
        toast: document.getElementById('toast').textContent,
        banner: document.getElementById('voiceBanner').classList.contains('on'),
        bannerText: document.getElementById('voiceBannerText').textContent,
        focus: document.activeElement.id,
      }));
      assert.equal(seen.toast, '', code);
      assert.equal(seen.banner, warns, code);
      if (warns) assert.equal(seen.bannerText, 'الصوت مش متاح في المتصفح ده — نزّل كروم مجاناً، أو اكتب أوامرك تحت');
      const denied = ['not-allowed', 'network', 'service-not-allowed', 'language-not-supported'].includes(code);
      assert.equal(seen.focus === 'textInput', denied, code + ' focus');
    }
    await h.done();
  });

  test('the microphone button stops a running session; the end without a result returns to idle', async () => {
    const h = await openPage(live.browser, live.server);
    await listen(h);
    await h.page.click('#micBtn');
    await h.waitState('idle');
    assert.deepEqual((await h.log()).filter((x) => x.startsWith('sr.')), ['sr.start', 'sr.stop']);
    assert.equal(await h.status(), IDLE_LABEL);
    // Space starts listening outside the text field, and never stops a running session
    await h.page.keyboard.press('Space');
    await h.waitState('listening');
    await h.page.keyboard.press('Space');
    await sleep(100);
    assert.equal(await h.state(), 'listening');
    assert.deepEqual((await h.log()).filter((x) => x.startsWith('sr.')), ['sr.start', 'sr.stop', 'sr.start']);
    await h.fake(() => window.__fake.srEnd());
    await h.waitState('idle');
    // inside the text field Space is an ordinary character
    await h.page.click('#textInput');
    await h.page.keyboard.press('Space');
    await sleep(100);
    assert.equal(await h.state(), 'idle');
    assert.equal(await h.page.inputValue('#textInput'), ' ');
    await h.done();
  });

  test('listening is ignored while thinking', async () => {
    const h = await openPage(live.browser, live.server);
    await h.fake(() => window.__yaro.setState('thinking'));
    await h.page.click('#micBtn');
    await sleep(50);
    assert.equal(await h.state(), 'thinking');
    assert.equal(await h.fake(() => window.__fake.recs.length), 0);
    await h.done();
  });

  // A reply of two chunks whose first is sounding: the microphone, Space or Escape cuts it.
  const pressesDuringAReply = [
    { name: 'the microphone cuts it and listens', press: (h) => h.page.click('#micBtn'), then: 'listening', recs: 1 },
    { name: 'Space cuts it and listens', press: (h) => h.page.keyboard.press('Space'), then: 'listening', recs: 1 },
    { name: 'Escape cuts it and rests', press: (h) => h.page.keyboard.press('Escape'), then: 'idle', recs: 0 },
  ];
  for (const c of pressesDuringAReply) {
    test(`during a reply, ${c.name}; the rest of the reply is dropped`, async () => {
      const h = await openPage(live.browser, live.server, { tts: 'ok', audioMode: 'hold', wait: false });
      await h.until(() => window.__fake.log.some((x) => x.startsWith('play:'))); // the greeting
      await h.fake(() => window.__fake.audioEnd());
      await h.waitState('idle');
      const first = 'ا'.repeat(149) + '.';
      const second = 'ب'.repeat(149) + '.';
      await h.fake(() => window.__fake.log.splice(0));
      await h.fake((x) => window.__yaro.applyReply({ say: x }), first + ' ' + second);
      await h.until((x) => window.__fake.log.includes('play:MP3:' + x), first);
      await h.page.evaluate(() => document.activeElement && document.activeElement.blur());
      await c.press(h);
      await h.waitState(c.then);
      assert.ok((await h.log()).includes('pause'), 'the sounding chunk stops at once');
      assert.equal(await h.fake(() => window.__fake.recs.length), c.recs);
      await sleep(300);
      assert.ok(!(await h.log()).includes('play:MP3:' + second), 'the rest of the reply is never played');
      await h.done();
    });
  }
});

describe('microphone tap', () => {
  const analyserReads = () => window.__fake.reads;
  const countReads = () => {
    window.__fake.reads = 0;
    const orig = AnalyserNode.prototype.getByteFrequencyData;
    AnalyserNode.prototype.getByteFrequencyData = function (a) {
      window.__fake.reads++;
      return orig.call(this, a);
    };
  };

  test('a granted microphone feeds the waveform while listening and is released at the end', async () => {
    const h = await openPage(live.browser, live.server);
    await h.fake(countReads);
    await listen(h);
    await h.until(() => window.__fake.reads > 3);
    assert.equal(await h.fake(() => window.__fake.stream.getTracks().every((t) => t.readyState === 'live')), true);
    await h.fake(() => window.__fake.srEnd());
    await h.waitState('idle');
    assert.equal(await h.fake(() => window.__fake.stream.getTracks().every((t) => t.readyState === 'ended')), true);
    // speaking shows the idle pattern: the microphone is no longer read, no frame is drawn
    await h.fake(() => window.__yaro.setState('speaking'));
    const before = await h.fake(analyserReads);
    await sleep(200);
    assert.equal(await h.fake(analyserReads), before);
    assert.equal(await h.fake(() => window.__fake.waveRunning()), 0);
    assert.equal(await barsShown(h), true);
    await h.done();
  });

  test('a refused microphone still lets recognition run, with the idle pattern shown', async () => {
    const h = await openPage(live.browser, live.server, { mic: 'refuse' });
    await h.fake(countReads);
    await listen(h);
    await sleep(150);
    assert.equal(await h.fake(analyserReads), 0);
    assert.equal(await h.fake(() => window.__fake.waveRunning()), 0);
    assert.equal(await barsShown(h), true, 'the idle pattern is shown');
    assert.equal(await canvasBlank(h), true);
    await h.done();
  });
});

describe('waveform', () => {
  test('runs exactly while listening or speaking on a visible page: the levels with the microphone, the bars without', async () => {
    const h = await openPage(live.browser, live.server);
    const running = () => h.fake(() => window.__fake.waveRunning());
    assert.equal(await running(), 0);
    assert.equal(await barsShown(h), false);
    // without the microphone's levels: the bars, and no frame loop
    for (const s of ['listening', 'speaking']) {
      await h.fake((x) => { window.__yaro.setState(x); window.__yaro.setState(x); }, s);
      assert.equal(await barsShown(h), true, s);
      assert.equal(await running(), 0, s);
      assert.equal(await canvasBlank(h), true, s);
    }
    // with them: one drawing loop at a time, the bars gone
    await h.fake(() => window.__yaro.setState('idle'));
    await listen(h);
    for (let i = 0; i < 5; i++) {
      await h.fake(() => window.__yaro.setState('listening'));
      assert.equal(await running(), 1);
      await sleep(30);
    }
    assert.equal(await barsShown(h), false);
    await h.until(() => {
      const c = document.getElementById('wave');
      return c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v) => v !== 0);
    });
    for (const s of ['thinking', 'idle']) {
      await h.fake((x) => window.__yaro.setState('listening') || window.__yaro.setState(x), s);
      await sleep(50);
      assert.equal(await running(), 0, s);
      assert.equal(await canvasBlank(h), true, s);
      assert.equal(await barsShown(h), false, s);
    }
    // the microphone released while the levels are drawn: the bars take over
    await h.fake(() => window.__yaro.setState('listening'));
    assert.equal(await running(), 1);
    await h.fake(() => window.__fake.srEnd());
    await h.waitState('idle');
    assert.equal(await running(), 0);
    // hidden: stopped, and it stays stopped while the state changes underneath
    await listen(h);
    await h.fake(() => window.__fake.setHidden(true));
    assert.equal(await running(), 0);
    assert.equal(await barsShown(h), false);
    await h.fake(() => window.__yaro.setState('speaking'));
    assert.equal(await running(), 0);
    assert.equal(await barsShown(h), false);
    await h.fake(() => window.__yaro.setState('listening'));
    await sleep(50);
    assert.equal(await running(), 0);
    assert.equal(await h.state(), 'listening', 'hiding does not stop recognition');
    assert.ok(!(await h.log()).includes('sr.stop'));
    await h.fake(() => window.__fake.setHidden(false));
    assert.equal(await running(), 1);
    // shown again while idle: nothing starts
    await h.fake(() => { window.__fake.setHidden(true); window.__yaro.setState('idle'); window.__fake.setHidden(false); });
    assert.equal(await running(), 0);
    assert.equal(await barsShown(h), false);
    await h.done();
  });

  for (const [scale, expected] of [[1, 600], [3, 1200]]) {
    test(`the drawing buffer follows the displayed size at device pixel ratio ${scale}, capped at 2`, async () => {
      const h = await openPage(live.browser, live.server, { deviceScaleFactor: scale });
      await listen(h);
      await sleep(50);
      const size = await h.fake(() => {
        const c = document.getElementById('wave');
        return [c.width, c.height, c.clientWidth];
      });
      assert.deepEqual(size, [expected, expected, 600]);
      await h.done();
    });
  }
});

describe('reply speech', () => {
  const ttsTexts = (h) => h.sent('/api/tts').map((r) => new URL(r.url).searchParams.get('text'));
  const say = (h, d) => h.fake((x) => window.__yaro.applyReply(x), d);

  const sentence = (n, mark, letter = 'ك') => letter.repeat(n - 1) + mark;

  const chunkCases = [
    {
      name: 'three short sentences share one chunk, the spaces after the marks gone',
      text: 'أهلاً يا دابيل. إزيك؟ أنا تمام',
      chunks: ['أهلاً يا دابيل.إزيك؟أنا تمام'],
    },
    {
      name: 'every split mark and a line feed',
      text: 'أ، ب: ج! د.\nه\nو',
      chunks: ['أ،ب:ج!د.ه\nو'],
    },
    {
      name: '400 characters without a split mark stay one chunk',
      text: 'ب'.repeat(400),
      chunks: ['ب'.repeat(400)],
    },
    {
      name: '400 characters in sentences of 100 become chunks of at most 165',
      // Four different sentences: the page plays a sentence it heard lately without asking again.
      text: ['ك', 'ل', 'م', 'ن'].map((l) => sentence(99, '.', l)).join(' '),
      chunks: ['ك', 'ل', 'م', 'ن'].map((l) => sentence(99, '.', l)),
    },
    {
      name: 'short sentences fill a chunk up to 165 units exactly',
      text: ['ك', 'ل', 'م', 'ن', 'ه', 'و'].map((l) => sentence(55, '،', l)).join(' '),
      chunks: [
        ['ك', 'ل', 'م'].map((l) => sentence(55, '،', l)).join(''),
        ['ن', 'ه', 'و'].map((l) => sentence(55, '،', l)).join(''),
      ],
    },
    {
      name: 'two sentences of 83 units make 166, one too many for a chunk',
      text: sentence(83, '.') + ' ' + sentence(83, '.', 'ل'),
      chunks: [sentence(83, '.'), sentence(83, '.', 'ل')],
    },
    {
      name: 'a long piece between short ones is not cut',
      text: 'قصيرة. ' + 'ط'.repeat(200) + '. آخر',
      chunks: ['قصيرة.', 'ط'.repeat(200) + '.', 'آخر'],
    },
  ];
  for (const c of chunkCases) {
    test('chunks: ' + c.name, async () => {
      const h = await openPage(live.browser, live.server, { tts: 'ok' });
      const before = ttsTexts(h).length;
      await say(h, { say: c.text });
      await h.waitState('idle');
      assert.deepEqual(ttsTexts(h).slice(before), c.chunks);
      const played = (await h.log()).filter((x) => x.startsWith('play:')).slice(-c.chunks.length);
      assert.deepEqual(played, c.chunks.map((x) => 'play:MP3:' + x));
      assert.equal((await h.fake(() => window.__fake.utterances.length)), 0, 'no local voice needed');
      await h.done();
    });
  }

  test('a sentence heard lately plays again without another request', async () => {
    const h = await openPage(live.browser, live.server, { tts: 'ok' });
    const before = ttsTexts(h).length;
    const line = 'فتحتلك الموقع يا دابيل.';
    for (let i = 0; i < 2; i++) {
      await say(h, { say: line });
      await h.waitState('idle');
    }
    assert.deepEqual(ttsTexts(h).slice(before), [line]);
    const played = (await h.log()).filter((x) => x.startsWith('play:')).slice(-2);
    assert.deepEqual(played, ['play:MP3:' + line, 'play:MP3:' + line]);
    await h.done();
  });

  const failures = [
    ['a failing status', { tts: (route) => route.fulfill({ status: 502, body: 'tts failed\n' }) }],
    ['an empty body', { tts: (route) => route.fulfill({ status: 200, contentType: 'audio/mpeg', body: '' }) }],
    ['a network error', { tts: (route) => route.abort('connectionrefused') }],
    ['refused playback', { tts: 'ok', audioMode: 'refuse' }],
    ['a media error', { tts: 'ok', audioMode: 'error' }],
  ];
  for (const [name, opt] of failures) {
    test(`the server voice failing with ${name} falls back to the local voice for that chunk only`, async () => {
      const first = sentence(120, '.');
      const second = sentence(120, '؟');
      let calls = 0;
      const base = opt.tts;
      const tts = async (route, text) => {
        calls++;
        if (text === first) {
          if (typeof base === 'function') return base(route, text);
          return route.fulfill({ status: 200, contentType: 'audio/mpeg', body: 'MP3:' + text });
        }
        return route.fulfill({ status: 200, contentType: 'audio/mpeg', body: 'MP3:' + text });
      };
      const h = await openPage(live.browser, live.server, { ...opt, audioOnly: first, tts, wait: false });
      await h.until(() => document.querySelectorAll('#chatLog .msg').length === 1);
      await h.waitState('idle');
      // playback failures apply to the first chunk only: switch to ending normally after it
      await h.fake(() => { window.__fake.utterances.length = 0; });
      const callsBefore = calls;
      await say(h, { say: first + ' ' + second });
      await h.waitState('idle');
      assert.equal(calls - callsBefore, 2, 'each chunk tries the server voice');
      const spoken = await h.fake(() => window.__fake.utterances.map((u) => u.text));
      assert.deepEqual(spoken, [first]);
      assert.ok((await h.log()).includes('play:MP3:' + second));
      await h.done();
    });
  }

  test('the local voice takes the first Arabic voice listed, else ar-EG with the default voice', async () => {
    const voices = [
      { name: 'English', lang: 'en-US' },
      { name: 'Arabic Saudi', lang: 'AR-sa' },
      { name: 'Arabic Egypt', lang: 'ar-EG' },
    ];
    for (const [list, voice, lang] of [[voices, 'Arabic Saudi', 'AR-sa'], [[], null, 'ar-EG'], [voices.slice(0, 1), null, 'ar-EG']]) {
      const h = await openPage(live.browser, live.server, { voices: list });
      const u = await h.fake(() => window.__fake.utterances[0]);
      assert.deepEqual(u, { text: u.text, lang, rate: 0.98, voice });
      await h.done();
    }
  });

  test('voice off, an empty reply, or no speech synthesis: the turn finishes without sound', async () => {
    const cases = [
      [{ storage: { 'yaro.voice': '0', 'yaro.autolisten': '0' } }, 'صباح الخير'],
      [{}, ''],
      [{ synthesis: false }, 'أهلاً'],
    ];
    for (const [opt, text] of cases) {
      const h = await openPage(live.browser, live.server, opt);
      const before = h.sent('/api/tts').length;
      await say(h, { say: text });
      await h.waitState('idle', 2000);
      const spoken = await h.fake(() => window.__fake.utterances.length);
      if (opt.synthesis === false) {
        assert.equal(h.sent('/api/tts').length, before + 1, 'the server voice is still tried');
      } else {
        assert.equal(h.sent('/api/tts').length, opt.storage ? 0 : before);
        assert.equal(spoken, opt.storage ? 0 : 1, 'only the greeting, if anything, was said');
      }
      await h.done();
    }
  });

  test('a new turn drops the rest of a reply that is still being spoken', async () => {
    // server voice: the first chunk plays and is cut off; only the chunk after it was asked for
    // (fetched while the first played) and it is never played
    const a = [sentence(150, '.', 'ا'), sentence(150, '.', 'ب'), sentence(150, '.', 'ت')];
    const slowAsk = async (route) => { await sleep(400); return route.continue(); };
    const h = await openPage(live.browser, live.server, { tts: 'ok', audioMode: 'hold', wait: false, routes: [['**/api/ask', slowAsk]] });
    await h.until(() => window.__fake.log.some((x) => x.startsWith('play:')));
    await h.fake(() => window.__fake.audioEnd());
    await h.waitState('idle');
    await h.fake(() => window.__fake.log.splice(0));
    await say(h, { say: a.join(' ') });
    await h.until((x) => window.__fake.log.includes('play:MP3:' + x), a[0]);
    const asked = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
    await h.page.fill('#textInput', 'انت مين');
    await h.page.press('#textInput', 'Enter');
    assert.equal(await h.state(), 'thinking');
    assert.ok((await h.log()).includes('pause'), 'the playing chunk stops when the turn starts');
    const reply = await (await asked).json();
    await h.until(() => window.__fake.log.some((x) => x.startsWith('play:MP3:أنا')));
    await h.fake(() => window.__fake.audioEnd());
    await h.waitState('idle');
    await sleep(200);
    const log = await h.log();
    const spokenReply = reply.say.replace(/([.!؟،:\n])\s+/g, '$1');
    assert.deepEqual(log.filter((x) => x.startsWith('play:') || x === 'pause'), ['play:MP3:' + a[0], 'pause', 'play:MP3:' + spokenReply]);
    const texts = ttsTexts(h);
    assert.ok(texts.includes(a[1]), 'the next chunk was fetched while the first played');
    assert.ok(!texts.includes(a[2]), 'nothing further of the dropped reply is fetched');
    await h.done();
  });

  test('a new turn cuts a local-voice chunk and nothing of the old reply follows', async () => {
    const a = [sentence(150, '.', 'ا'), sentence(150, '.', 'ب')];
    const slowAsk = async (route) => { await sleep(400); return route.continue(); };
    const h = await openPage(live.browser, live.server, { speechMs: null, wait: false, routes: [['**/api/ask', slowAsk]] });
    await h.until(() => window.__fake.utterances.length === 1);
    await h.fake(() => window.__fake.speechEnd());
    await h.waitState('idle');
    await say(h, { say: a.join(' ') });
    await h.until((x) => window.__fake.utterances.some((u) => u.text === x), a[0]);
    const cancels = await h.fake(() => window.__fake.cancels);
    await h.page.fill('#textInput', 'انت مين');
    await h.page.press('#textInput', 'Enter');
    assert.equal(await h.state(), 'thinking');
    assert.equal(await h.fake(() => window.__fake.cancels), cancels + 1, 'the local voice is cut when the turn starts');
    await h.until(() => window.__fake.utterances.length === 3);
    await h.fake(() => window.__fake.speechEnd());
    await h.waitState('idle');
    await sleep(200);
    const spoken = await h.fake(() => window.__fake.utterances.map((u) => u.text));
    assert.equal(spoken[1], a[0]);
    assert.ok(spoken[2].startsWith('أنا يارو'));
    assert.equal(spoken.length, 3, 'the second chunk of the old reply is never said');
    await h.done();
  });
});
