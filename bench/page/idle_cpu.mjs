// What the page costs while it sits open: CPU of headless Chromium over 10 s with the waveform
// stopped and running, with the ambient motion on and off, and in the states a user leaves it in:
// the text box focused, after a typed turn, a reply spoken with reduced motion, a due card
// ringing and the same card after its chimes ended. Prints figures; asserts nothing.
//
// Usage: node bench/page/idle_cpu.mjs [seconds] [case filter]   (YARO_BIN picks the server binary)
// Needs the browser tests' packages (tests/browser/run.sh or `npm ci` there installs them).
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'tests/browser/package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(join(root, 'tests/browser/lib/server.mjs'));
const { installStandIns } = await import(join(root, 'tests/browser/lib/standins.mjs'));

const SECONDS = Number(process.argv[2] || 10);
const TICK = 100; // clock ticks per second of /proc/<pid>/stat
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// CPU seconds used so far by every process of the browser with this profile folder.
function browserCpu(profile) {
  let total = 0;
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      if (!readFileSync(`/proc/${d}/cmdline`, 'utf8').includes(profile)) continue;
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += (Number(f[11]) + Number(f[12])) / TICK;
    } catch { /* gone */ }
  }
  return total;
}

// A timer set through the server, as a voice command would; its card rings on the page.
async function ringTimer(server, page) {
  await fetch(server.url + '/api/ask', {
    method: 'POST',
    headers: { 'X-Yaro-Key': server.key, 'Content-Type': 'application/json' },
    body: JSON.stringify({ text: 'تايمر 3 ثواني' }),
  });
  await page.waitForFunction(() => document.getElementById('dueModal').classList.contains('on'), null, { timeout: 30000, polling: 100 });
}

const CHIMES_MS = 15 * 4000; // a ring's chimes: 15, 4 s apart

const scenarios = [
  // [label, page query, reduced motion, what puts the page in its state (page, server)]
  ['waveform stopped, motion on', 'state=idle', 'no-preference'],
  ['waveform running, motion on', 'state=listening', 'no-preference'],
  ['waveform stopped, motion off', 'state=idle', 'reduce'],
  ['waveform running, motion off', 'state=listening', 'reduce'],
  ['text box unfocused, motion on', 'state=idle', 'no-preference', (page) => page.evaluate(() => document.activeElement.blur())],
  ['text box focused, motion on', 'state=idle', 'no-preference', (page) => page.focus('#textInput')],
  ['after one typed turn, motion on', 'state=idle', 'no-preference', async (page) => {
    await page.fill('#textInput', 'الساعة كام');
    await page.press('#textInput', 'Enter');
    await page.waitForFunction(() => document.querySelectorAll('#chatLog .msg').length >= 2 && document.body.dataset.state === 'idle');
    await page.evaluate(() => document.activeElement.blur());
  }],
  ['speaking, motion off', 'state=speaking', 'reduce'],
  ['due card ringing, motion on', '', 'no-preference', (page, server) => ringTimer(server, page)],
  ['due card after its chimes, motion on', '', 'no-preference', async (page, server) => {
    await ringTimer(server, page);
    await sleep(CHIMES_MS + 2000);
  }],
  // Hands-free: the same page at rest with the switch off and on. Headless Chromium has no voice
  // service, so the recognition stand-in of the browser tests keeps one session running, as
  // Chrome does; the last case leaves it to this Chromium's own recognition (headless, it refuses).
  ['hands-free off (recognition stand-in), motion on', '', 'no-preference', null, { standIns: { speechMs: 10, storage: { 'yaro.autolisten': '0', 'yaro.wake': '0' } } }],
  ['hands-free on (recognition stand-in), motion on', '', 'no-preference', null, { standIns: { speechMs: 10, storage: { 'yaro.autolisten': '0', 'yaro.wake': '1' } } }],
  ['hands-free on (this Chromium\'s own recognition)', '', 'no-preference', null, { storage: { 'yaro.wake': '1' } }],
];

const server = await startServer();
const profile = mkdtempSync(join(tmpdir(), 'yaro-bench-profile-'));
const context = await chromium.launchPersistentContext(profile, {
  viewport: { width: 1240, height: 840 },
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
console.log(`page idle CPU, headless Chromium (software rendering), 1240x840, ${SECONDS} s per case`);
console.log('case                              all processes   page main thread');
try {
  const only = process.argv[3] || '';
  for (const [label, query, motion, prepare, init = {}] of scenarios) {
    if (!label.includes(only)) continue;
    const page = await context.newPage();
    if (init.standIns) await page.addInitScript(installStandIns, init.standIns);
    if (init.storage) await page.addInitScript((kv) => { for (const [k, v] of Object.entries(kv)) localStorage.setItem(k, v); }, init.storage);
    await page.emulateMedia({ reducedMotion: motion });
    await page.goto(await server.pageUrl(query));
    if (prepare) await prepare(page, server);
    await sleep(2000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const m0 = await metric();
    const c0 = browserCpu(profile);
    await sleep(SECONDS * 1000);
    const c1 = browserCpu(profile);
    const m1 = await metric();
    const all = ((c1 - c0) / SECONDS) * 100;
    const main = ((m1.TaskDuration - m0.TaskDuration) / SECONDS) * 100;
    const wave = await page.evaluate(() => document.body.dataset.state + (document.body.dataset.wake === 'off' ? '' : ', hands-free ' + document.body.dataset.wake));
    console.log(`${label.padEnd(40)}${all.toFixed(1).padStart(9)} %${main.toFixed(1).padStart(16)} %   (${wave})`);
    // a card left on the page would ring into the next case
    await page.evaluate(() => document.getElementById('dueAck')?.click());
    await page.close();
  }
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
  await server.stop();
}
console.log('(% of one core; "all processes" includes the GPU/raster process that composites the layers)');
