// No control covered and no text hidden: in a narrow window, at 1240×840 with the player open,
// and at 200 % zoom (half the CSS pixels), every control's centre hits that control and the
// status, the reply and the chips' labels are seen where they stand.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openPage, settled } from './lib/page.mjs';
import { sharedServerAndBrowser } from './lib/suite.mjs';

const live = sharedServerAndBrowser();

const LONG_REPLY = 'الجو النهارده في القاهرة مشمس والحرارة 31 درجة، وبالليل هتبقى 22 درجة، والرطوبة عالية شوية، ' +
  'فلو خارج خد معاك مية وبلاش تقعد في الشمس كتير يا دابيل.';

// What is hit at the centre of each shown control and text, after scrolling it into view:
// a list of "selector #n: what was hit instead" for each one covered.
async function covered(h, scope = 'body') {
  await settled(h);
  const targets = await h.fake((root) => {
    const shown = (e) => e.getClientRects().length && getComputedStyle(e).visibility === 'visible' && !e.closest('[aria-hidden="true"]');
    const sel = 'button, input, #statusText, #replyText, .chip, .timer-chip';
    return [...document.querySelector(root).querySelectorAll(sel)].filter(shown).map((e, i) => {
      e.dataset.probe = String(i);
      return i;
    });
  }, scope);
  const out = [];
  for (const i of targets) {
    const loc = h.page.locator(`[data-probe="${i}"]`);
    await loc.scrollIntoViewIfNeeded();
    const hit = await loc.evaluate((e) => {
      const r = e.getBoundingClientRect();
      // a text is checked at both ends and the middle of each of its lines, a control at its centre
      let points = [[r.left + r.width / 2, r.top + r.height / 2]];
      if (e.matches('#statusText, #replyText')) {
        const range = document.createRange();
        range.selectNodeContents(e);
        points = [...range.getClientRects()].flatMap((l) => [l.left + 3, l.left + l.width / 2, l.right - 3].map((x) => [x, l.top + l.height / 2]));
      }
      const name = (x) => (x ? (x.id ? '#' + x.id : x.className || x.tagName) : 'nothing');
      for (const [x, y] of points) {
        const at = document.elementFromPoint(x, y);
        if (!at || !(at === e || e.contains(at))) return name(e) + ' ' + (e.textContent || '').trim().slice(0, 20) + ': ' + name(at);
      }
      return null;
    });
    if (hit) out.push(hit);
  }
  return out;
}

// How many lines a control's text takes (a button that wraps has more than one).
const lines = (h, sel) => h.page.$eval(sel, (e) => {
  const r = document.createRange();
  r.selectNodeContents(e);
  return new Set([...r.getClientRects()].map((x) => Math.round(x.top))).size;
});

const sizes = [
  ['a 400 px window', { width: 400, height: 760 }],
  ['the designed size', { width: 1240, height: 840 }],
  ['200 % zoom of the designed size', { width: 620, height: 420 }],
];

describe('nothing covered', () => {
  for (const [name, viewport] of sizes) {
    test(`${name}: at rest with a long reply, a timer and the player open`, async () => {
      const h = await openPage(live.browser, live.server, { viewport, query: 'state=idle' });
      await h.fake((say) => window.__yaro.demo('idle', say), LONG_REPLY);
      // nothing is wider than the window, so nothing can be scrolled out of sight sideways
      assert.equal(await h.fake(() => document.scrollingElement.scrollWidth), viewport.width);
      assert.deepEqual(await covered(h), [], 'a long reply');
      await h.fake(() => window.__yaro.playVideo({ id: 'abcdefghijk', title: 'A - B' }));
      assert.deepEqual(await covered(h), [], 'with the player');
      // a timer chip beside the top bar's buttons
      await h.fake(() => window.yaroPage.postJSON('/api/ask', { text: 'تايمر 10 دقايق' }));
      await h.until(() => document.querySelector('#timerTray .timer-chip') !== null);
      assert.deepEqual(await covered(h), [], 'with a timer');
      const cancelled = h.page.waitForRequest((r) => r.url().endsWith('/api/reminders/cancel'));
      await h.page.click('#timerTray .timer-x');
      await cancelled;
      await h.done();
    });

    test(`${name}: the settings card can be read and used to its last button`, async () => {
      const h = await openPage(live.browser, live.server, { viewport, query: 'state=idle' });
      await h.page.click('#settingsBtn');
      assert.deepEqual(await covered(h, '#settingsModal'), []);
      await h.page.locator('#settingsClose').scrollIntoViewIfNeeded();
      await h.page.click('#settingsClose');
      assert.equal(await h.fake(() => document.getElementById('settingsModal').classList.contains('on')), false);
      await h.done();
    });
  }

  test('the banner\'s and the key form\'s buttons keep their words on one line in a narrow window', async () => {
    const h = await openPage(live.browser, live.server, { viewport: { width: 400, height: 760 }, recognition: false });
    await h.until(() => document.getElementById('voiceBanner').classList.contains('on'));
    await settled(h);
    assert.equal(await lines(h, '#getChrome'), 1);
    await h.page.click('#bannerClose');
    await h.page.click('#settingsBtn');
    await settled(h);
    assert.equal(await lines(h, '#geminiSave'), 1);
    await h.done();
  });
});
