// Headless Debian Chromium driven by playwright-core, and a page of the real server with the
// stand-ins installed. Every page records its uncaught errors; `done()` fails on any.
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { installStandIns } from './standins.mjs';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

export function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      // a real (synthetic) microphone for the analyser, granted without a prompt
      '--use-fake-device-for-media-stream',
      '--use-fake-ui-for-media-stream',
      '--autoplay-policy=no-user-gesture-required',
      ...extraArgs,
    ],
  });
}

// Tells its parent about every message it receives, so a test can count the handshake.
const PLAYER_STAND_IN = `<!doctype html><title>player</title><script>
let n = 0;
addEventListener('message', (e) => {
  n++;
  parent.postMessage(JSON.stringify({ event: 'heard', n, data: e.data, at: Date.now() }), '*');
});
</script>`;

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Opens the page of `server` in a fresh context (reduced motion unless asked otherwise).
 * opt: query (string without "?"), viewport, timezoneId, reducedMotion, popup, stand-in options
 * (recognition, synthesis, voices, speechMs, audioMode, audioMs, mic, storage),
 * tts: 'fail' (default, the proxy's answer without a network), 'ok', a function(route, text),
 * or 'server' to leave the requests to the real server (and its speech stand-in),
 * routes: extra [pattern, handler] pairs installed before loading,
 * clock: a callback(page) run before loading (to fake the time), wait: false to skip the
 * wait for the greeting, launch: the launch code of the load (default a fresh one from the
 * server, as the program opens its window; false for none; a string for that code).
 */
export async function openPage(browser, server, opt = {}) {
  const context = await browser.newContext({
    viewport: opt.viewport || { width: 1240, height: 840 },
    timezoneId: opt.timezoneId || 'UTC',
    // The ambient loops cost a lot of frames in software rendering; behaviour does not depend on them.
    reducedMotion: opt.reducedMotion || 'reduce',
    deviceScaleFactor: opt.deviceScaleFactor || 1,
  });
  const errors = [];
  context.on('weberror', (e) => errors.push(e.error()));
  const requests = [];
  context.on('request', (r) => {
    requests.push({ url: r.url(), method: r.method(), body: r.postData(), at: Date.now() });
  });
  const standIn = { speechMs: 10, storage: { 'yaro.autolisten': '0' } };
  for (const k of ['recognition', 'synthesis', 'voices', 'speechMs', 'audioMode', 'audioMs', 'audioOnly', 'mic', 'storage']) {
    if (k in opt) standIn[k] = opt[k];
  }
  await context.addInitScript(installStandIns, standIn);

  const tts = opt.tts || 'fail';
  if (tts !== 'server') await context.route('**/api/tts?**', async (route) => {
    const text = new URL(route.request().url()).searchParams.get('text');
    if (typeof tts === 'function') return tts(route, text);
    if (tts === 'ok') return route.fulfill({ status: 200, contentType: 'audio/mpeg', body: 'MP3:' + text });
    return route.fulfill({ status: 502, contentType: 'text/plain; charset=utf-8', body: 'tts failed\n' });
  });
  // The embedded player: a small page in place of the video site that echoes what it hears.
  await context.route(/^https:\/\/[^/]*youtube\.com\//, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: PLAYER_STAND_IN }));
  for (const [pattern, handler] of opt.routes || []) await context.route(pattern, handler);

  const url = await server.pageUrl(opt.query || '', 'launch' in opt ? opt.launch : true);
  let page;
  if (opt.popup) {
    // a window opened by a script may close itself, as the application window may
    // (from the server's own origin: it refuses navigations that come from another site)
    const opener = await context.newPage();
    await opener.goto(server.url + '/api/heartbeat');
    if (opt.clock) await opt.clock(opener);
    [page] = await Promise.all([context.waitForEvent('page'), opener.evaluate(() => { window.open('about:blank'); })]);
    await page.goto(url);
  } else {
    page = await context.newPage();
    if (opt.clock) await opt.clock(page);
    await page.goto(url);
  }

  const h = {
    page,
    context,
    errors,
    requests,
    fake: (fn, arg) => page.evaluate(fn, arg),
    state: () => page.evaluate(() => document.body.dataset.state),
    status: () => page.textContent('#statusText'),
    reply: () => page.textContent('#replyText'),
    chat: () => page.$$eval('#chatLog .msg', (ms) => ms.map((m) => [m.classList.contains('user') ? 'user' : 'yaro', m.textContent])),
    log: () => page.evaluate(() => window.__fake.log.slice()),
    sent: (path) => requests.filter((r) => new URL(r.url).pathname === path),
    // polled on a timer: a page busy with its background animation paints few frames headless
    until: (fn, arg, timeout = 5000) => page.waitForFunction(fn, arg, { timeout, polling: 15 }),
    waitState: (s, timeout = 5000) => page.waitForFunction((x) => document.body.dataset.state === x, s, { timeout, polling: 15 }),
    async done() {
      assert.deepEqual(errors.map((e) => String(e)), [], 'uncaught page errors');
      await context.close();
    },
  };
  if (opt.wait !== false && !opt.query) await waitGreeting(h);
  return h;
}

// The greeting is shown 700 ms after boot and spoken; the page is back at rest after it.
export async function waitGreeting(h) {
  await h.until(() => document.querySelectorAll('#chatLog .msg.yaro').length >= 1);
  await h.until(() => document.body.dataset.state !== 'speaking');
}

// Waits until no CSS transition is running, so a busy machine still measures where things land.
export async function settled(h, timeout = 8000) {
  await h.page.waitForFunction(() => !document.getAnimations().some((a) => a instanceof CSSTransition), null, { timeout });
}

// Types a line into the text field and sends it with Enter, as a user would.
export async function typeLine(h, text) {
  await h.page.fill('#textInput', text);
  await h.page.press('#textInput', 'Enter');
}
