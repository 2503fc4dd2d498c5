// From the user's last word to the first sound: the real page in headless Chromium, the real
// server, a stand-in voice answering after 250 ms and the browser tests' stand-ins for
// recognition and playback (each chunk "plays" for 600 ms, longer than the voice takes).
// Per run, on a fresh server: a local rule said twice, then a chat reply of three chunks; then
// the server is stopped and started again on the same per-user folder, and the local rule said
// once more (its fixed sentence comes from the speech cache's file).
// Measured in page time: the final recognition result to the first play() of the reply's
// audio (and from the reply's arrival at the page to that play()), and the silence between
// chunks (one chunk's end to the next one's play()).
// Prints figures; asserts nothing.
//
// Usage: node bench/speech/latency.mjs [runs]   (YARO_BIN picks the server binary)
// Needs the browser tests' packages (tests/browser/run.sh or `npm ci` there installs them).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const lib = (name) => import(join(root, 'tests/browser/lib', name));
const { startServer } = await lib('server.mjs');
const { launchBrowser, openPage } = await lib('page.mjs');
const { startVoice, startTextService, voiceEnv } = await lib('voice_services.mjs');

const RUNS = Number(process.argv[2] || 7);
const VOICE_MS = 250;
const PLAY_MS = 600;
const RULE = 'انت مين'; // a local rule with a fixed one-chunk answer
// Three sentences of 95 characters: each its own chunk (165 at most), 287 in all (320 kept).
const sentence = (letter, mark) => (letter + ' ').repeat(47) + mark;
const CHAT = (run) => [sentence('ا', '.'), sentence('ب', '.'), sentence('ت' + run, '.')].join(' ');
const CHAT_ASK = 'احكيلي حكاية قصيرة عن القمر';

// Records, in page time, every play() and every end of a playing chunk.
function instrument() {
  const F = window.__fake;
  F.plays = [];
  F.ends = [];
  const play = window.Audio.prototype.play;
  window.Audio.prototype.play = function () {
    F.plays.push(performance.now());
    return play.call(this);
  };
  const end = F.audioEnd;
  F.audioEnd = (a = F.audios[F.audios.length - 1]) => {
    if (a && !a.paused) F.ends.push(performance.now());
    return end(a);
  };
}

// One spoken turn from the final recognition result: [ms to the first play(), gaps between chunks].
async function turn(h, text, chunks) {
  await h.page.click('#micBtn');
  await h.waitState('listening');
  const mark = await h.fake((t) => {
    const F = window.__fake;
    const at = { plays: F.plays.length, ends: F.ends.length };
    F.srResult(t, false);
    at.t0 = performance.now();
    F.srResult(t, true);
    F.srEnd(); // the recognition ends after its final result, as the real one does
    return at;
  }, text);
  await h.until((n) => window.__fake.plays.length >= n, mark.plays + chunks, 20000);
  await h.waitState('idle', 20000);
  const { plays, ends, res } = await h.fake(() => ({
    plays: window.__fake.plays,
    ends: window.__fake.ends,
    res: performance.getEntriesByType('resource').map((e) => [new URL(e.name).pathname, e.startTime, e.responseEnd]),
  }));
  if (process.env.BENCH_DETAIL) {
    const rel = (x) => (x - mark.t0).toFixed(1);
    console.error(text.slice(0, 12), res.filter((r) => r[1] >= mark.t0 - 1).map((r) => `${r[0]} ${rel(r[1])}→${rel(r[2])}`).join(', '),
      'plays', plays.slice(mark.plays).map(rel).join(' '));
  }
  const mine = plays.slice(mark.plays);
  const gaps = [];
  for (let i = 1; i < mine.length; i++) gaps.push(mine[i] - ends[mark.ends + i - 1]);
  const ask = res.find((r) => r[0] === '/api/ask' && r[1] >= mark.t0);
  return [mine[0] - mark.t0, gaps, mine.length, ask ? mine[0] - ask[2] : NaN];
}

// The rule's sentence as the page sends it to the voice, asked of `server` directly.
async function ruleSentence(server) {
  const r = await fetch(server.url + '/api/ask', {
    method: 'POST', headers: { 'X-Yaro-Key': server.key, 'Content-Type': 'application/json' },
    body: JSON.stringify({ text: RULE }) });
  return (await r.json()).say.replace(/([.!؟،:\n])\s+/g, '$1');
}
// How often the voice was asked for `text` (not the fixed sentences fetched in the background).
const askedFor = (text) => voice.asked.filter((q) => q === text).length;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (xs) => `${median(xs).toFixed(1)} ms median (${Math.min(...xs).toFixed(1)}–${Math.max(...xs).toFixed(1)})`;

const voice = await startVoice({ delayMs: VOICE_MS });
const chat = await startTextService();
const browser = await launchBrowser();
const first = [], second = [], chatFirst = [], gaps = [], asks = { first: [], second: [] };
const fromReply = { first: [], second: [], chat: [], restart: [] }; // the reply's arrival (end of /api/ask) to the first play()
const restarted = [];
asks.restart = [];
let chunkCounts = new Set();
try {
  for (let run = 0; run < RUNS; run++) {
    const dataDir = mkdtempSync(join(tmpdir(), 'yaro-bench-'));
    const server = await startServer(voiceEnv(voice, chat), { dataDir });
    try {
      const h = await openPage(browser, server, { tts: 'server', audioMs: PLAY_MS });
      await h.fake(instrument);
      const sentence = await ruleSentence(server);
      let before = askedFor(sentence);
      const [a, , , ra] = await turn(h, RULE, 1);
      asks.first.push(askedFor(sentence) - before);
      before = askedFor(sentence);
      const [b, , , rb] = await turn(h, RULE, 1);
      asks.second.push(askedFor(sentence) - before);
      chat.reply = CHAT(run);
      const [c, g, n, rc] = await turn(h, CHAT_ASK, 3);
      fromReply.first.push(ra);
      fromReply.second.push(rb);
      fromReply.chat.push(rc);
      chunkCounts.add(n);
      first.push(a);
      second.push(b);
      chatFirst.push(c);
      gaps.push(...g);
      await h.done();
    } finally {
      await server.stop();
    }
    // The first turn after a restart. Only the rule's own sentence is counted: once the voice
    // has answered, the server fetches the other fixed sentences in the background.
    const again = await startServer(voiceEnv(voice, chat), { dataDir });
    try {
      const h = await openPage(browser, again, { tts: 'server', audioMs: PLAY_MS });
      await h.fake(instrument);
      const sentence = await ruleSentence(again);
      const before = askedFor(sentence);
      const [d, , , rd] = await turn(h, RULE, 1);
      asks.restart.push(askedFor(sentence) - before);
      restarted.push(d);
      fromReply.restart.push(rd);
      await h.done();
    } finally {
      await again.stop();
      rmSync(dataDir, { recursive: true, force: true });
    }
  }
} finally {
  await browser.close();
  await voice.close();
  await chat.close();
}

console.log(`spoken turn latency, headless Chromium, voice stand-in answering after ${VOICE_MS} ms, ` +
  `chunks playing ${PLAY_MS} ms, ${RUNS} runs on fresh servers`);
console.log(`final result to first play(), local rule, first time:  ${fmt(first)}`);
console.log(`final result to first play(), local rule, second time: ${fmt(second)}`);
console.log(`final result to first play(), three-chunk chat reply:  ${fmt(chatFirst)}`);
console.log(`reply arrival to first play(), local rule, first time:  ${fmt(fromReply.first)}`);
console.log(`reply arrival to first play(), local rule, second time: ${fmt(fromReply.second)}`);
console.log(`reply arrival to first play(), three-chunk chat reply:  ${fmt(fromReply.chat)}`);
console.log(`final result to first play(), local rule, first turn after a restart: ${fmt(restarted)}`);
console.log(`reply arrival to first play(), local rule, first turn after a restart: ${fmt(fromReply.restart)}`);
console.log(`silence between chat chunks (end to next play()):      ${fmt(gaps)}, max ${Math.max(...gaps).toFixed(1)} ms`);
console.log(`voice requests per local-rule turn: first ${median(asks.first)}, second ${median(asks.second)}, ` +
  `after a restart ${median(asks.restart)}; ` +
  `chunks played per chat reply: ${[...chunkCounts].join(', ')}`);
