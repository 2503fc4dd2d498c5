// Prints the CSS block "at rest, the ambient loops move in ticks" of web/style.css.
//
// At rest every ambient loop keeps its path and its easing but holds each value for a whole tick,
// so the compositor has something new to draw only a few times a second instead of every frame.
// All ticks divide one another and every loop starts with the page, so the loops change together
// on the same instants. A tick is a whole number of each loop's segments (the keyframe intervals).
//
// Usage: node tools/rest_timing.mjs   (paste the output over the block in web/style.css)

const BACKGROUND = 0.5; // s: blobs and grid, large and slow
const ORB = 0.25; // s: the orb's rings, halos and core, and the scan line
const LIVE = 0.4; // s: the dot by the logo; its 1.2 s half cycle is no multiple of ORB

// [selector, cycle in seconds, keyframe segments per cycle (0: one linear sweep), tick, reversed]
const LOOPS = [
  ['.b1', 26, 2, BACKGROUND], ['.b2', 32, 2, BACKGROUND], ['.b3', 38, 2, BACKGROUND], ['.grid', 40, 0, BACKGROUND],
  ['.scan', 9, 0, ORB], ['.live', 2.4, 2, LIVE],
  ['.halo', 5.5, 2, ORB], ['.halo.h2', 7.5, 2, ORB, true],
  ['.r1', 8, 0, ORB], ['.r2', 13, 0, ORB, true], ['.r3', 21, 0, ORB],
  ['.core', 6, 2, ORB], ['.core-inner', 12, 0, ORB], ['.spark', 4, 2, ORB],
];

// A loop played in reverse holds a value up to and including its tick instant, one played
// forwards changes at that instant; 10 µs ahead the reversed ones change in the same frame.
const REVERSED_LEAD = '-0.01ms';

// CSS ease-in-out, cubic-bezier(.42, 0, .58, 1): the progress at time fraction x.
function easeInOut(x) {
  const bez = (a, b, t) => 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 60; i++) {
    const m = (lo + hi) / 2;
    if (bez(0.42, 0.58, m) < x) lo = m;
    else hi = m;
  }
  return bez(0, 1, (lo + hi) / 2);
}

const num = (v, digits) => String(Number(v.toFixed(digits)));

function ticks(seconds, tick) {
  const n = Math.round(seconds / tick);
  if (Math.abs(n * tick - seconds) > 1e-9) throw new Error(`${seconds} s is not a whole number of ${tick} s ticks`);
  return n;
}

// ease-in-out over a segment, held flat for each tick: a linear() of steps.
function heldEase(seconds, tick) {
  const n = ticks(seconds, tick);
  const points = [];
  for (let k = 0; k < n; k++) {
    const y = num(easeInOut(k / n), 4);
    points.push(`${y} ${num((100 * k) / n, 6)}%`, `${y} ${num((100 * (k + 1)) / n, 6)}%`);
  }
  points.push('1 100%');
  return `linear(${points.join(', ')})`;
}

for (const [selector, cycle, segments, tick, reversed] of LOOPS) {
  const timing = segments ? heldEase(cycle / segments, tick) : `steps(${ticks(cycle, tick)})`;
  const lead = reversed ? ` animation-delay: ${REVERSED_LEAD};` : '';
  console.log(`body[data-state="idle"] ${selector} { animation-timing-function: ${timing};${lead} }`);
}
