// The page at rest: no animation-frame loop, no canvas drawing, no repaint, and ambient loops that
// change only on shared ticks; while listening or speaking the motion runs smoothly again.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openPage, sleep } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

// At rest the loops change on two grids of instants from the page's start: every 250 ms (the
// orb, background and scan line) and every 400 ms (the dot by the logo).
const TICKS_MS = [250, 400];
const AMBIENT = ['.b1', '.b2', '.b3', '.grid', '.scan', '.live', '.halo', '.h2', '.r1', '.r2', '.r3', '.core', '.core-inner', '.spark'];

// Counts every call the page makes on 2D canvas contexts from now on.
const countCanvasCalls = () => {
  window.__canvasCalls = 0;
  const proto = CanvasRenderingContext2D.prototype;
  for (const name of ['clearRect', 'fillRect', 'stroke', 'fill', 'beginPath', 'drawImage', 'putImageData']) {
    const orig = proto[name];
    proto[name] = function (...args) {
      window.__canvasCalls++;
      return orig.apply(this, args);
    };
  }
};

// Reads the ambient loops' transforms and opacities on a short timer for `ms` of page time and
// returns the sampling instants at which any of them had changed since the previous read.
const sampleChanges = ([sels, ms]) => new Promise((resolve) => {
  const els = sels.map((s) => document.querySelector(s));
  const read = () => els.map((e) => {
    const cs = getComputedStyle(e);
    return cs.transform + ' ' + cs.opacity;
  }).join('|');
  let last = read();
  const t0 = performance.now();
  const changes = [];
  let samples = 0;
  const step = () => {
    const v = read();
    samples++;
    if (v !== last) changes.push(performance.now() - t0);
    last = v;
    if (performance.now() - t0 < ms) setTimeout(step, 4);
    else resolve({ elapsed: performance.now() - t0, changes, samples });
  };
  setTimeout(step, 4);
});

// The Paint events (their data) of the page's renderer while `ms` pass, from a Chrome trace.
async function paintsDuring(h, ms) {
  await live.browser.startTracing(h.page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  await sleep(ms);
  const trace = JSON.parse((await live.browser.stopTracing()).toString('utf8'));
  const events = Array.isArray(trace) ? trace : trace.traceEvents;
  return events.filter((e) => e.name === 'Paint').map((e) => JSON.stringify(e.args.data));
}

describe('at rest', () => {
  test('after a spoken turn nothing runs per frame: no animation frames, no canvas drawing, no paint', async () => {
    // a real turn first (the greeting is spoken), so the waveform has run and stopped
    const h = await openPage(live.browser, live.server, { reducedMotion: 'no-preference' });
    assert.equal(await h.state(), 'idle');
    await h.fake(countCanvasCalls);
    const rafBefore = await h.fake(() => window.__fake.rafCalls);
    await sleep(300);
    assert.equal(await h.fake(() => window.__fake.waveRunning()), 0, 'no animation-frame callback pending');
    assert.equal(await h.fake(() => window.__fake.rafCalls), rafBefore, 'no animation frame asked for');
    assert.equal(await h.fake(() => window.__canvasCalls), 0, 'the canvas is not drawn');
    // a loop that repaints paints at every frame it draws; a one-off repaint of the whole page
    // (seen now and then when the trace starts) is not that
    const paints = await paintsDuring(h, 2000);
    assert.ok(paints.length <= 2, `nothing repainted frame after frame while the ambient loops run: ${paints.length} paints, ${paints.slice(0, 3).join(' ')}`);
    assert.equal(await h.fake(() => window.__canvasCalls), 0);
    await h.done();
  });

  test('the ambient loops run and change only on shared ticks', async () => {
    const h = await openPage(live.browser, live.server, { query: 'state=idle', reducedMotion: 'no-preference' });
    const running = await h.fake((sels) => sels.map((s) => document.querySelector(s).getAnimations().filter((a) => a instanceof CSSAnimation && a.playState === 'running').length), AMBIENT);
    assert.deepEqual(running, AMBIENT.map(() => 1), 'one loop on each ambient layer');
    const { elapsed, changes, samples } = await h.fake(sampleChanges, [AMBIENT, 1600]);
    assert.ok(changes.length >= 2, `the loops move (${changes.length} changes)`);
    // smooth loops change at every frame; ticks allow one change per tick of each grid, and slack
    const allowed = TICKS_MS.reduce((n, t) => n + Math.floor(elapsed / t) + 1, 1);
    assert.ok(changes.length <= allowed, `${changes.length} changes in ${samples} reads over ${Math.round(elapsed)} ms; at most ${allowed}`);
    await h.done();
  });

  // Seeks every ambient loop through `span` ms from its time now, paused, and counts the distinct
  // values each one takes (the page's loops are left paused).
  const seekValues = ([sels, span]) => sels.map((sel) => {
    const e = document.querySelector(sel);
    const a = e.getAnimations().find((x) => x instanceof CSSAnimation);
    a.pause();
    // just past a whole second, a tick boundary at rest (a reversed loop changes just after one)
    const from = Math.ceil(a.currentTime / 1000) * 1000 + 10;
    const seen = new Set();
    for (let t = from; t < from + span; t += span / 10) {
      a.currentTime = t;
      const cs = getComputedStyle(e);
      seen.add(cs.transform + ' ' + cs.opacity);
    }
    return seen.size;
  });

  test('at rest each loop holds its value through a tick; listening and speaking move smoothly and show the waveform', async () => {
    const rest = await openPage(live.browser, live.server, { query: 'state=idle', reducedMotion: 'no-preference' });
    const starts = await rest.fake((sels) => sels.map((s) => document.querySelector(s).getAnimations().find((a) => a instanceof CSSAnimation).startTime), AMBIENT);
    assert.ok(Math.max(...starts) - Math.min(...starts) < 1, `the loops start together: ${starts}`);
    assert.deepEqual(await rest.fake(seekValues, [AMBIENT, 200]), AMBIENT.map(() => 1), 'one value per loop within 200 ms');
    await rest.done();

    // listening with the microphone tapped: its levels are drawn frame after frame
    const h = await openPage(live.browser, live.server, { reducedMotion: 'no-preference' });
    await h.fake(countCanvasCalls);
    await h.page.click('#micBtn');
    await h.waitState('listening');
    assert.equal(await h.fake(() => window.__fake.waveRunning()), 1);
    const calls = await h.fake(() => window.__canvasCalls);
    // waits for a few frames rather than a time: a busy machine draws few
    await h.until((n) => window.__canvasCalls > n, calls + 100);
    const smooth = (distinct, s) => {
      for (const [i, sel] of AMBIENT.entries()) assert.ok(distinct[i] >= 5, `${s}: ${sel} takes ${distinct[i]} values in 200 ms`);
    };
    smooth(await h.fake(seekValues, [AMBIENT, 200]), 'listening');
    await h.fake(() => window.__fake.srEnd());
    await h.waitState('idle');
    await h.done();

    // speaking: the bars move on the compositor; no script draws a frame
    const sp = await openPage(live.browser, live.server, { query: 'state=idle', reducedMotion: 'no-preference' });
    await sp.fake(countCanvasCalls);
    await sp.fake(() => window.__yaro.setState('speaking'));
    smooth(await sp.fake(seekValues, [[...AMBIENT, '.bar'], 200]), 'speaking');
    assert.equal(await sp.fake(() => window.__fake.waveRunning()), 0);
    // A hidden page shows no waveform (it comes back with the page): on a busy machine the
    // browser may hide a new window for a moment.
    await sp.until(() => document.visibilityState === 'visible');
    assert.equal(await sp.fake(() => getComputedStyle(document.querySelector('.bars')).display), 'block');
    await sp.fake(() => window.__yaro.setState('idle'));
    assert.equal(await sp.fake(() => getComputedStyle(document.querySelector('.bars')).display), 'none', 'the bars go at rest');
    await sleep(200);
    assert.equal(await sp.fake(() => window.__canvasCalls), 0, 'the canvas is not drawn');
    await sp.done();
  });
});
