// Pause and resume by voice: the page tells the real server whether its player plays, and
// applies the server's "player" reply to the embedded player through the player's own commands.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, sleep, typeLine } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const PAUSED = 'وقفتلك الأغنية شوية.';
const RESUMED = 'كمّلتلك الأغنية.';
const STOPPED = 'وقفت الأغنية يا دابيل.';
const command = (func) => JSON.stringify({ event: 'command', func, args: [], id: 'yaro', channel: 'widget' });

// The player stand-in's reports of the commands it heard, in order.
const commandsHeard = (h) => h.fake(() => window.__fake.messages
  .filter((m) => typeof m.data === 'string' && m.data.includes('"heard"'))
  .map((m) => JSON.parse(m.data).data)
  .filter((d) => typeof d === 'string' && d.includes('"command"')));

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

// One typed turn answered by the real server; the body the page sent and the reply shown.
async function turn(h, text) {
  const before = h.sent('/api/ask').length;
  const shown = await h.page.$$eval('#chatLog .msg.yaro', (ms) => ms.length);
  await typeLine(h, text);
  await h.until((n) => document.querySelectorAll('#chatLog .msg.yaro').length > n, shown);
  const sent = h.sent('/api/ask');
  assert.equal(sent.length, before + 1, text);
  return { body: JSON.parse(sent[before].body), reply: await h.reply() };
}

test('a pause reply pauses the embedded player and a resume reply resumes it', async () => {
  const h = await openPage(live.browser, live.server);
  // no video open: the turn says nothing of a player
  assert.deepEqual((await turn(h, 'انت مين')).body, { text: 'انت مين' });

  await h.fake(() => window.__yaro.playVideo({ id: 'ppppppppppp', title: 'P' }));
  const frame = await playerFrame(h, 'ppppppppppp');

  let t = await turn(h, 'وقف الأغنية شوية');
  assert.deepEqual(t.body, { text: 'وقف الأغنية شوية', player: 'playing' });
  assert.equal(t.reply, PAUSED);
  await h.until((c) => window.__fake.messages.some((m) => String(m.data).includes(c)), 'pauseVideo');
  assert.deepEqual(await commandsHeard(h), [command('pauseVideo')]);

  t = await turn(h, 'كمل');
  assert.deepEqual(t.body, { text: 'كمل', player: 'paused' });
  assert.equal(t.reply, RESUMED);
  await h.until((c) => window.__fake.messages.some((m) => String(m.data).includes(c)), 'playVideo');
  assert.deepEqual(await commandsHeard(h), [command('pauseVideo'), command('playVideo')]);

  // the player's own state reports: paused from its controls, then playing again
  for (const [report, state] of [
    ['{"event":"onStateChange","info":2}', 'paused'],
    ['{"event":"infoDelivery","info":{"playerState":1,"currentTime":3}}', 'playing'],
    ['{"event":"infoDelivery","info":{"playerState":0}}', 'paused'],
  ]) {
    await frame.evaluate((r) => parent.postMessage(r, '*'), report);
    await h.until((r) => window.__fake.messages.some((m) => m.data === r), report);
    assert.equal((await turn(h, 'انت مين')).body.player, state, report);
  }

  // a closed player is no player: the same words stop the music as they always did
  await h.page.click('#plClose');
  t = await turn(h, 'وقف الأغنية شوية');
  assert.deepEqual(t.body, { text: 'وقف الأغنية شوية' });
  assert.equal(t.reply, STOPPED);
  assert.equal((await commandsHeard(h)).length, 2);
  await h.done();
});
