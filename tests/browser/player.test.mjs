// The embedded video player: its address, the handshake, messages from the player and the fallback.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openPage, sleep } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const HELLO = '{"event":"listening","id":"yaro","channel":"widget"}';
const FALLBACK_TOAST = 'الفيديو ده مش بيشتغل جوه التطبيق — فتحته في يوتيوب';

// What the player stand-in heard, per video id, in order.
const heard = (h) => h.fake(() => window.__fake.messages
  .filter((m) => typeof m.data === 'string' && m.data.includes('"heard"'))
  .map((m) => JSON.parse(m.data)));

// The loaded player frame of one video.
async function playerFrame(h, id) {
  for (let i = 0; i < 250; i++) {
    const f = h.page.frames().find((x) => x.url().startsWith('https://www.youtube.com/embed/' + id));
    if (f) {
      await f.waitForLoadState('load');
      return f;
    }
    await sleep(20);
  }
  throw new Error('the player frame of ' + id + ' did not load');
}

const playerState = (h) => h.fake(() => ({
  on: document.getElementById('player').classList.contains('on'),
  src: document.getElementById('plFrame').getAttribute('src'),
  title: document.getElementById('plTitle').textContent,
  toast: document.getElementById('toast').textContent,
}));

describe('opening and closing', () => {
  test('a video opens the embed page with the page origin; without a title the player says it is playing', async () => {
    const h = await openPage(live.browser, live.server);
    await h.fake(() => window.__yaro.playVideo({ id: 'dQw4w9WgXcQ', duration: '3:33' }));
    const p = await playerState(h);
    assert.equal(p.on, true);
    assert.equal(p.title, 'بيشتغل…');
    assert.equal(p.src, 'https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1&rel=0&modestbranding=1&playsinline=1&enablejsapi=1&origin=' +
      encodeURIComponent(live.server.url));
    // an id that is not a plain id cannot reach another path of the site
    await h.fake(() => window.__yaro.playVideo({ id: '../x?y=1#', title: 'T' }));
    assert.ok((await playerState(h)).src.startsWith('https://www.youtube.com/embed/..%2Fx%3Fy%3D1%23?autoplay=1'));

    // the video-site button opens the watch page and leaves the player open
    const opened = h.page.waitForResponse((r) => r.url().endsWith('/api/open'));
    await h.page.click('#plYT');
    const res = await opened;
    assert.equal(res.request().postData(), JSON.stringify({ url: 'https://www.youtube.com/watch?v=..%2Fx%3Fy%3D1%23' }));
    assert.equal(res.status(), 200, 'the server takes the address');
    assert.equal((await playerState(h)).on, true);

    await h.page.click('#plClose');
    assert.deepEqual(await playerState(h), { on: false, src: 'about:blank', title: 'T', toast: '' });
    await h.done();
  });
});

// A page on a paused clock that has just started playing video "aaaaaaaaaaa".
async function playingOnPausedClock() {
  const h = await openPage(live.browser, live.server, {
    query: 'state=idle',
    clock: (page) => page.clock.install(),
  });
  await h.page.clock.pauseAt(Date.now() + 60_000);
  await h.fake(() => window.__yaro.playVideo({ id: 'aaaaaaaaaaa', title: 'A' }));
  await playerFrame(h, 'aaaaaaaaaaa');
  return h;
}

describe('handshake', () => {
  test('posted at once and every 900 ms, cancelled 8000 ms after each start', async () => {
    const h = await playingOnPausedClock();
    await sleep(200);
    const a0 = (await heard(h)).length; // the message sent at once may reach the frame before it loads
    assert.ok(a0 <= 1);
    for (let k = 1; k <= 8; k++) {
      await h.page.clock.runFor(900);
      await h.until((n) => window.__fake.messages.filter((m) => String(m.data).includes('"heard"')).length >= n, a0 + k);
    }
    await h.page.clock.runFor(4000);
    await sleep(300);
    const got = await heard(h);
    assert.equal(got.length, a0 + 8, 'posts at 900 ms up to 7200 ms, none after 8000 ms');
    assert.ok(got.every((m) => m.data === HELLO));
    await h.done();
  });

  test('a second video gets a full handshake of its own', async () => {
    const h = await playingOnPausedClock();
    await h.page.clock.runFor(5000);
    await h.fake(() => window.__yaro.playVideo({ id: 'bbbbbbbbbbb', title: 'B' }));
    await playerFrame(h, 'bbbbbbbbbbb');
    await sleep(300);
    const before = (await heard(h)).length;
    // 3.6 s after the second start the first start's 8 s are over; the second keeps going
    for (let k = 1; k <= 6; k++) {
      await h.page.clock.runFor(900);
      await h.until((n) => window.__fake.messages.filter((m) => String(m.data).includes('"heard"')).length >= n, before + k);
    }
    await h.page.clock.runFor(3000);
    await sleep(300);
    assert.equal((await heard(h)).length, before + 8);
    await h.done();
  });
});

describe('messages from the player', () => {
  const ORIGINS = [
    // [origin, trusted]
    ['https://www.youtube.com', true],
    ['https://youtube.com', true],
    ['https://m.youtube.com', true],
    ['https://notyoutube.com', false],
    ['https://youtube.com.evil.example', false],
    ['https://evil.example', false],
    ['http://127.0.0.1:9', false],
  ];
  const PAYLOADS = [
    // [payload as posted, falls back]
    ['{"event":"onError","info":150}', true],
    [{ event: 'onError', info: 101 }, true],
    ['{"event":"infoDelivery","info":{"errorCode":2}}', true],
    ['{"event":"infoDelivery","info":{"errorCode":"x"}}', true],
    ['{"event":"infoDelivery","info":{"error":150}}', true],
    ['{"event":"infoDelivery","info":{"errorCode":0}}', false],
    ['{"event":"infoDelivery","info":{"errorCode":""}}', false],
    ['{"event":"infoDelivery","info":{"errorCode":false,"error":101}}', false],
    ['{"event":"infoDelivery","info":{"errorCode":null}}', false],
    ['{"event":"infoDelivery","info":null}', false],
    ['{"event":"infoDelivery"}', false],
    ['{"event":"onReady","info":{"errorCode":5}}', false],
    ['not json {', false],
    ['[{"event":"onError"}]', false],
    ['"onError"', false],
    ['null', false],
    ['150', false],
    [42, false],
    [null, false],
    [['onError'], false],
  ];

  // A frame of `origin` that posts `payload` to the page.
  async function postFrom(h, origin, payload) {
    const name = 'f' + Math.random().toString(36).slice(2);
    await h.fake(([o, n]) => {
      const f = document.createElement('iframe');
      f.name = n;
      f.src = o + '/stand-in';
      document.body.appendChild(f);
    }, [origin, name]);
    await h.until((n) => window.frames[n] !== undefined, name);
    let frame;
    for (let i = 0; i < 100 && !frame?.url().startsWith(origin); i++) {
      frame = h.page.frames().find((f) => f.name() === name);
      await sleep(20);
    }
    await frame.waitForLoadState('load');
    await frame.evaluate((p) => parent.postMessage(p, '*'), payload);
    await sleep(150);
  }

  async function withVideo(browserOpts) {
    const routes = [[/^https?:\/\/(notyoutube\.com|youtube\.com\.evil\.example|evil\.example|127\.0\.0\.1:9)\//, (route) =>
      route.fulfill({ status: 200, contentType: 'text/html', body: '<!doctype html><title>other</title>' })]];
    const h = await openPage(live.browser, live.server, { ...browserOpts, routes });
    await h.fake(() => window.__yaro.playVideo({ id: 'vvvvvvvvvvv', title: 'V' }));
    return h;
  }

  test('only frames of the video site are heard', async () => {
    for (const [origin, trusted] of ORIGINS) {
      const h = await withVideo();
      await postFrom(h, origin, '{"event":"onError","info":150}');
      const p = await playerState(h);
      assert.equal(p.on, !trusted, origin);
      assert.equal(h.sent('/api/open').length, trusted ? 1 : 0, origin);
      if (trusted) {
        assert.equal(p.src, 'about:blank');
        assert.equal(p.toast, FALLBACK_TOAST);
        assert.equal(h.sent('/api/open')[0].body, JSON.stringify({ url: 'https://www.youtube.com/watch?v=vvvvvvvvvvv' }));
      }
      await h.done();
    }
  });

  test('error payloads open the watch page; anything else is ignored without an error', async () => {
    const h = await withVideo();
    for (const [payload, falls] of PAYLOADS) {
      const name = JSON.stringify(payload);
      if (!(await playerState(h)).on) await h.fake(() => window.__yaro.playVideo({ id: 'vvvvvvvvvvv', title: 'V' }));
      // the real player frame speaks for the video site
      const frame = await playerFrame(h, 'vvvvvvvvvvv');
      await h.fake(() => { document.getElementById('toast').textContent = ''; });
      const opens = h.sent('/api/open').length;
      await frame.evaluate((p) => parent.postMessage(p, '*'), payload);
      await sleep(150);
      const p = await playerState(h);
      assert.equal(p.on, !falls, name);
      assert.equal(h.sent('/api/open').length, opens + (falls ? 1 : 0), name);
      assert.equal(p.toast, falls ? FALLBACK_TOAST : '', name);
    }
    await h.done();
  });

  test('an error after the player was closed, or a second error, opens nothing', async () => {
    const h = await withVideo();
    const frame = await playerFrame(h, 'vvvvvvvvvvv');
    await frame.evaluate(() => {
      parent.postMessage('{"event":"onError","info":150}', '*');
      parent.postMessage('{"event":"infoDelivery","info":{"errorCode":150}}', '*');
    });
    await sleep(200);
    assert.equal(h.sent('/api/open').length, 1);
    await postFrom(h, 'https://www.youtube.com', '{"event":"onError","info":2}');
    assert.equal(h.sent('/api/open').length, 1);
    await h.done();
  });
});
