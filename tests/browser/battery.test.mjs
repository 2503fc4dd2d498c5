// The low-battery notice on the page, against the real server reading a power-supply folder
// laid out as the kernel's: shown and spoken once when the battery runs low.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, renameSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { openPage, typeLine } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const LOW = 'البطارية قربت تخلص يا دابيل، 9%.';
const TIMER_DUE = 'التايمر بتاع 3 ثواني خلص يا دابيل.';
const WAIT = 20000; // the server looks once a second; room for a busy machine

const power = mkdtempSync(join(tmpdir(), 'yaro-power-'));
function put(file, text) {
  mkdirSync(join(power, file, '..'), { recursive: true });
  writeFileSync(join(power, file + '.tmp'), text + '\n');
  renameSync(join(power, file + '.tmp'), join(power, file)); // never half a value
}
function onBattery(percent) {
  put('AC/type', 'Mains');
  put('AC/online', '0');
  put('BAT0/type', 'Battery');
  put('BAT0/status', 'Discharging');
  put('BAT0/capacity', String(percent));
}
onBattery(50);

const live = sharedServerAndBrowser({ YARO_POWER_SUPPLY: power });

// The page's own voice reads the sentence in pieces and drops the space after a comma.
const bare = (text) => text.replace(/\s/g, '');
const spoken = (h, text) => h.fake((x) => window.__fake.utterances.filter((u) => u.text.replace(/\s/g, '') === x).length, bare(text));

test('a battery running low is shown and spoken once', async () => {
  const h = await openPage(live.browser, live.server);
  onBattery(9);
  await h.until((x) => document.getElementById('replyText').textContent === x, LOW, WAIT);
  await h.until((x) => window.__fake.utterances.some((u) => u.text.replace(/\s/g, '') === x), bare(LOW), WAIT);
  assert.deepEqual((await h.chat()).at(-1), ['yaro', LOW]);
  // Lower still, then a timer: the server reads the battery before it rings, so by the ring
  // any second notice would have come.
  onBattery(8);
  await typeLine(h, 'تايمر 3 ثواني');
  await h.until((x) => window.__fake.utterances.some((u) => u.text.replace(/\s/g, '') === x), bare(TIMER_DUE), WAIT);
  assert.equal(await spoken(h, LOW), 1);
  assert.ok(!(await h.chat()).some(([, text]) => text.includes('8%')));
  await h.page.click('#dueAck');
  await h.done();
});
