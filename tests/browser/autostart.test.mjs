// The settings switch «يشتغل مع الجهاز»: the real server writing the real autostart entry.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { openPage, typeLine } from './lib/page.mjs';
import { yaroBin } from './lib/server.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const config = mkdtempSync(join(tmpdir(), 'yaro-config-'));
const entry = join(config, 'autostart', 'yaro.desktop');
const live = sharedServerAndBrowser({ XDG_CONFIG_HOME: config });
after(() => rmSync(config, { recursive: true, force: true }));

const BOX = '#autostartToggle';
const ON = 'تمام، هشتغل أول ما الجهاز يفتح.';
const OFF = 'تمام، مش هشتغل لوحدي.';
const fail = (route) => route.fulfill({ status: 500, contentType: 'text/plain', body: 'no\n' });

async function openSettings(h) {
  await h.page.click('#settingsBtn');
  await h.until(() => document.getElementById('settingsModal').classList.contains('on'));
}
const shows = (h, state) => h.until(([sel, s]) => document.querySelector(sel).dataset.state === s, [BOX, state]);
const said = (h, text) => h.until((t) => document.getElementById('replyText').textContent === t, text);

describe('the start-with-the-computer switch', () => {
  test('flipping it writes and removes the entry; the words change what it shows', async () => {
    const h = await openPage(live.browser, live.server);
    await openSettings(h);
    await shows(h, 'off');
    assert.equal(await h.page.isChecked(BOX), false);
    assert.equal(existsSync(entry), false);

    await h.page.click(BOX);
    await shows(h, 'on');
    assert.equal(await h.page.isChecked(BOX), true);
    assert.ok(readFileSync(entry, 'utf8').split('\n').includes(`Exec="${yaroBin}" "--background"`));

    await h.page.click(BOX);
    await shows(h, 'off');
    assert.equal(existsSync(entry), false);
    await h.page.click('#settingsClose');

    // Said rather than switched: the switch shows it the next time the settings open.
    await typeLine(h, 'شغل يارو مع الجهاز');
    await said(h, ON);
    assert.equal(existsSync(entry), true);
    await openSettings(h);
    await shows(h, 'on');
    await h.page.click('#settingsClose');
    await typeLine(h, 'متشغلش يارو مع الجهاز');
    await said(h, OFF);
    await openSettings(h);
    await shows(h, 'off');
    assert.equal(existsSync(entry), false);
    await h.done();
  });

  test('a state that cannot be read disables it; a refused change shows the state kept', async () => {
    const unread = await openPage(live.browser, live.server, { routes: [['**/api/autostart', fail]] });
    await openSettings(unread);
    await shows(unread, 'unknown');
    assert.equal(await unread.page.isDisabled(BOX), true);
    await unread.done();

    const postFails = (route) => (route.request().method() === 'POST' ? fail(route) : route.continue());
    const refused = await openPage(live.browser, live.server, { routes: [['**/api/autostart', postFails]] });
    await openSettings(refused);
    await shows(refused, 'off');
    await refused.page.click(BOX);
    await shows(refused, 'off');
    assert.equal(await refused.page.isChecked(BOX), false);
    assert.equal(refused.sent('/api/autostart').filter((r) => r.method === 'POST').length, 1);
    assert.equal(existsSync(entry), false);
    await refused.done();
  });
});
