// The spoken reply through the real server and a stand-in voice: the next chunk's audio is
// fetched while one plays, a new turn never plays a prefetched chunk, and a repeated sentence
// is answered from the server's speech cache without asking the voice again.
import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import { openPage, sleep, typeLine } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';
import { heard, startVoice, voiceEnv } from './lib/voice_services.mjs';

let voice;
const live = sharedServerAndBrowser(async () => {
  voice = await startVoice({ delayMs: 100 });
  return voiceEnv(voice);
});
after(() => voice?.close());

// Polls a condition of the test's own side (the stand-in) until it holds.
async function eventually(what, fn, timeout = 5000) {
  for (const end = Date.now() + timeout; !fn();) {
    if (Date.now() > end) throw new Error('never happened: ' + what);
    await sleep(10);
  }
}

// Three chunks of 150 units, unique to each test so the server's cache never answers for another.
const sentence = (letter, tag) => letter.repeat(148) + tag + '.';
const reply = (tag) => [sentence('ا', tag), sentence('ب', tag), sentence('ت', tag)];
const plays = async (h) => (await h.log()).filter((x) => x.startsWith('play:') || x === 'pause');
const say = (h, text) => h.fake((x) => window.__yaro.applyReply({ say: x }), text);

describe('prefetch', () => {
  test('the next chunk is fetched while one plays, one chunk ahead, and played right after it', async () => {
    const h = await openPage(live.browser, live.server, { tts: 'server', audioMode: 'hold', wait: false });
    await h.until(() => window.__fake.log.some((x) => x.startsWith('play:')));
    await h.fake(() => window.__fake.audioEnd());
    await h.waitState('idle');
    await h.fake(() => window.__fake.log.splice(0));
    const chunks = reply('1');
    // Listened for before the reply, so a response that arrives early is not missed.
    const chunk1Fetched = h.page.waitForResponse((r) => r.url().includes(encodeURIComponent(chunks[1])) && r.ok());

    await say(h, chunks.join(' '));
    await h.until((x) => window.__fake.log.includes(x), 'play:' + heard(chunks[0]));
    // chunk 0 is playing (held): chunk 1 arrives at the page meanwhile, chunk 2 is not asked yet
    await eventually('chunk 1 answered', () => voice.answered.includes(chunks[1]));
    await chunk1Fetched;
    assert.ok(!voice.asked.includes(chunks[2]), 'only one chunk ahead');
    assert.deepEqual(await plays(h), ['play:' + heard(chunks[0])]);

    for (let i = 1; i < 3; i++) {
      await h.fake(() => window.__fake.audioEnd());
      await h.until((x) => window.__fake.log.includes(x), 'play:' + heard(chunks[i]));
      if (i === 1) await eventually('chunk 2 asked while chunk 1 plays', () => voice.asked.includes(chunks[2]));
    }
    await h.fake(() => window.__fake.audioEnd());
    await h.waitState('idle');
    assert.deepEqual(await plays(h), chunks.map((c) => 'play:' + heard(c)));
    assert.deepEqual(voice.asked.filter((q) => chunks.includes(q)), chunks, 'each chunk asked once, in order');
    await h.done();
  });

  // A new turn comes while chunk 0 plays (chunk 1 already fetched, or still on its way), or
  // after chunk 0 ended while chunk 1 is still on its way (the reply is waiting for it).
  const cases = [
    // [name, tag, chunk 1 held by the voice, chunk 0 ended before the new turn]
    ['while a chunk plays, the next one fetched', '2', false, false],
    ['while a chunk plays, the next one on its way', '3', true, false],
    ['between chunks, the next one on its way', '4', true, true],
  ];
  for (const [name, tag, holdChunk1, endChunk0] of cases) {
    test(`a new turn never plays nor says a prefetched chunk: ${name}`, async () => {
      // the answer comes late, so the new turn is seen thinking before anything of it plays
      const slowAsk = async (route) => { await sleep(400); return route.continue(); };
      const h = await openPage(live.browser, live.server, { tts: 'server', audioMode: 'hold', wait: false, routes: [['**/api/ask', slowAsk]] });
      await h.until(() => window.__fake.log.some((x) => x.startsWith('play:')));
      await h.fake(() => window.__fake.audioEnd());
      await h.waitState('idle');
      await h.fake(() => window.__fake.log.splice(0));
      const chunks = reply(tag);
      const release = holdChunk1 ? voice.hold(chunks[1]) : null;

      await say(h, chunks.join(' '));
      await h.until((x) => window.__fake.log.includes(x), 'play:' + heard(chunks[0]));
      await eventually('chunk 1 asked', () => voice.asked.includes(chunks[1]));
      if (!holdChunk1) {
        await eventually('chunk 1 answered', () => voice.answered.includes(chunks[1]));
        await sleep(50); // and read by the page
      }
      if (endChunk0) {
        await h.fake(() => window.__fake.audioEnd());
        await sleep(50);
        assert.equal(await h.state(), 'speaking', 'the reply waits for its next chunk');
      }
      const asked = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
      await typeLine(h, 'انت مين');
      assert.equal(await h.state(), 'thinking');
      const answer = await (await asked).json();
      if (release) release();
      await h.until(() => window.__fake.log.some((x) => x.startsWith('play:MP3:أنا')));
      await h.fake(() => window.__fake.audioEnd());
      await h.waitState('idle');
      if (holdChunk1) await eventually('held chunk answered', () => voice.answered.includes(chunks[1]));
      await sleep(300); // time for a late chunk to show up, were it ever to play
      const spoken = answer.say.replace(/([.!؟،:\n])\s+/g, '$1');
      const cut = endChunk0 ? [] : ['pause'];
      assert.deepEqual(await plays(h), ['play:' + heard(chunks[0]), ...cut, 'play:' + heard(spoken)]);
      assert.deepEqual(await h.fake(() => window.__fake.utterances.map((u) => u.text)), [], 'nothing said by the local voice');
      assert.ok(!voice.asked.includes(chunks[2]), 'nothing beyond the prefetched chunk is asked for');
      assert.equal(await h.state(), 'idle');
      await h.done();
    });
  }
});

describe('speech cache', () => {
  test('a repeated sentence is spoken again without asking the voice; another one still asks', async () => {
    const h = await openPage(live.browser, live.server, { tts: 'server' });
    for (const [line, times] of [['انت مين', 1], ['انت مين', 1], ['اسمك ايه', 1], ['who are you', 1]]) {
      const asked = h.page.waitForResponse((r) => r.url().endsWith('/api/ask'));
      const before = (await h.log()).length;
      await typeLine(h, line);
      const text = (await (await asked).json()).say.replace(/([.!؟،:\n])\s+/g, '$1'); // as the page sends it
      await h.waitState('idle');
      // the identity rule answers all three lines with one sentence: the voice made it once
      assert.equal(voice.asked.filter((q) => q === text).length, times, line);
      assert.deepEqual((await h.log()).slice(before).filter((x) => x.startsWith('play:')), ['play:' + heard(text)], line);
    }
    const fresh = 'سؤال جديد ' + Date.now();
    await say(h, fresh);
    await h.waitState('idle');
    assert.equal(voice.asked.filter((q) => q === fresh).length, 1, 'a new sentence asks the voice');
    await h.done();
  });

  test('the fixed sentences the server fetches ahead are the very texts the page asks for', async () => {
    // The help sentence has marks followed by spaces, which the page drops before it asks.
    const r = await fetch(live.server.url + '/api/ask', {
      method: 'POST', headers: { 'X-Yaro-Key': live.server.key, 'Content-Type': 'application/json' },
      body: JSON.stringify({ text: 'بتعرف تعمل ايه' }) });
    const said = (await r.json()).say;
    const text = said.replace(/([.!؟،:\n])\s+/g, '$1');
    assert.notEqual(text, said);
    const h = await openPage(live.browser, live.server, { tts: 'server' });
    // Any synthesis starts the fetching ahead (once per run of the server).
    await say(h, 'جملة تبدأ الجلب ' + Date.now());
    await h.waitState('idle');
    await eventually('the help sentence fetched ahead', () => voice.asked.includes(text), 30000);
    const before = (await h.log()).length;
    await typeLine(h, 'بتعرف تعمل ايه');
    await h.waitState('idle');
    assert.deepEqual((await h.log()).slice(before).filter((x) => x.startsWith('play:')), ['play:' + heard(text)]);
    assert.equal(voice.asked.filter((q) => q === text).length, 1, 'the page was answered with what was fetched ahead');
    await h.done();
  });
});
