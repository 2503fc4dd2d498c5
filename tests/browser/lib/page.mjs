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

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Opens the page of `server` in a fresh context.
 * opt: query (string without "?"), viewport, timezoneId, reducedMotion, stand-in options
 * (recognition, synthesis, voices, speechMs, audioMode, audioMs, mic, storage),
 * tts: 'fail' (default, the proxy's answer without a network), 'ok' or a function(route, text),
 * routes: extra [pattern, handler] pairs installed before loading,
 * clock: a callback(page) run before loading (to fake the time), wait: false to skip the
 * wait for the greeting.
 */
export async function openPage(browser, server, opt = {}) {
  const context = await browser.newContext({
    viewport: opt.viewport || { width: 1240, height: 840 },
    timezoneId: opt.timezoneId || 'UTC',
    reducedMotion: opt.reducedMotion || 'no-preference',
    deviceScaleFactor: opt.deviceScaleFactor || 1,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  const requests = [];
  page.on('request', (r) => {
    requests.push({ url: r.url(), method: r.method(), body: r.postData(), at: Date.now() });
  });
  const standIn = {
    speechMs: 10,
    storage: { 'yaro.autolisten': '0' },
    ...opt,
  };
  delete standIn.routes;
  delete standIn.clock;
  delete standIn.tts;
  delete standIn.viewport;
  await page.addInitScript(installStandIns, standIn);

  const tts = opt.tts || 'fail';
  await page.route('**/api/tts?**', async (route) => {
    const text = new URL(route.request().url()).searchParams.get('text');
    if (typeof tts === 'function') return tts(route, text);
    if (tts === 'ok') return route.fulfill({ status: 200, contentType: 'audio/mpeg', body: 'MP3:' + text });
    return route.fulfill({ status: 502, contentType: 'text/plain; charset=utf-8', body: 'tts failed\n' });
  });
  for (const [pattern, handler] of opt.routes || []) await page.route(pattern, handler);
  if (opt.clock) await opt.clock(page);

  await page.goto(server.url + '/' + (opt.query ? '?' + opt.query : ''));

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
    waitState: (s, timeout = 5000) => page.waitForFunction((x) => document.body.dataset.state === x, s, { timeout }),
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
  await h.page.waitForFunction(() => document.querySelectorAll('#chatLog .msg.yaro').length >= 1, null, { timeout: 5000 });
  await h.page.waitForFunction(() => document.body.dataset.state !== 'speaking', null, { timeout: 5000 });
}

// Types a line into the text field and sends it with Enter, as a user would.
export async function typeLine(h, text) {
  await h.page.fill('#textInput', text);
  await h.page.press('#textInput', 'Enter');
}
