// What the page redraws while it waits: a Chrome trace of headless Chromium over some seconds per
// case, counting per second the main-thread paints, the raster tasks, the compositor frames and
// the animation-frame callbacks. Prints figures; asserts nothing.
//
// Usage: node bench/page/idle_trace.mjs [seconds]   (YARO_BIN picks the server binary)
// Needs the browser tests' packages (tests/browser/run.sh or `npm ci` there installs them).
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'tests/browser/package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(join(root, 'tests/browser/lib/server.mjs'));

const SECONDS = Number(process.argv[2] || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const CATEGORIES = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame',
  'blink', 'cc', 'viz', 'gpu',
].join(',');

// [column, event names counted]; a name counts once per complete or begin event.
const COLUMNS = [
  ['Paint', ['Paint']],
  ['Raster', ['RasterTask', 'RasterizerTaskImpl::RunOnWorkerThread']],
  ['Layout', ['Layout']],
  ['StyleRecalc', ['UpdateLayoutTree']],
  ['rAF', ['FireAnimationFrame']],
  ['Frames', ['DrawFrame']],
];

const scenarios = [
  // [label, page query, reduced motion]
  ['at rest, motion on', 'state=idle', 'no-preference'],
  ['at rest, motion off', 'state=idle', 'reduce'],
  ['listening, motion on', 'state=listening', 'no-preference'],
  ['speaking, motion on', 'state=speaking', 'no-preference'],
];

function count(events) {
  const out = {};
  for (const [col, names] of COLUMNS) {
    out[col] = events.filter((e) => names.includes(e.name) && (e.ph === 'X' || e.ph === 'B' || e.ph === 'I' || e.ph === 'i')).length;
  }
  return out;
}

const server = await startServer();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
console.log(`page redraws per second, headless Chromium (software rendering), 1240x840, ${SECONDS} s per case`);
console.log('case                     ' + COLUMNS.map(([c]) => c.padStart(12)).join(''));
try {
  for (const [label, query, motion] of scenarios) {
    const context = await browser.newContext({ viewport: { width: 1240, height: 840 }, reducedMotion: motion });
    const page = await context.newPage();
    await page.goto(await server.pageUrl(query));
    await sleep(2000); // past the load and the state's transitions
    await browser.startTracing(page, { categories: CATEGORIES.split(',') });
    await sleep(SECONDS * 1000);
    const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
    const events = Array.isArray(trace) ? trace : trace.traceEvents;
    const c = count(events);
    console.log(label.padEnd(25) + COLUMNS.map(([col]) => (c[col] / SECONDS).toFixed(1).padStart(12)).join(''));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
console.log('(events per second; Paint and Raster are the page repainting, Frames the compositor drawing)');
