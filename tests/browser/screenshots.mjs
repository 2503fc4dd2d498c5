// Takes screenshots of every look of the page at two window sizes, for a person to check by eye.
// Usage: node screenshots.mjs OUTDIR   (YARO_BIN picks the server binary)
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchBrowser, openPage, sleep } from './lib/page.mjs';
import { startServer } from './lib/server.mjs';

const out = resolve(process.argv[2] || '');
if (!process.argv[2]) {
  console.error('usage: node screenshots.mjs OUTDIR');
  process.exit(2);
}
mkdirSync(out, { recursive: true });

const SAY = 'أنا يارو، مساعدك على اللابتوب. بفتحلك برامج، بشغلك أغاني، وبقولك الجو والساعة.';
const LONG_TITLE = 'Amr Diab - Tamally Maak (Official Music Video) | عمرو دياب - تملي معاك - remastered live version 2025';
const FRAME = '<!doctype html><body style="margin:0;background:#000;color:#555;font:14px sans-serif;display:grid;place-items:center;height:100vh">video</body>';

const conversation = () => {
  const y = window.__yaro;
  y.addMsg('user', 'الساعة كام؟');
  y.addMsg('yaro', 'الساعة تسعة وربع بالليل يا دابيل.');
  y.addMsg('user', 'شغل لي أغنية عمرو دياب');
  y.addMsg('yaro', 'بشغّل Amr Diab - Tamally Maak.');
};

// [name, page query, what to do after load, stand-in options]
const scenes = [
  ['idle', 'state=idle', null],
  ['listening', 'state=listening', null],
  ['thinking', 'state=thinking&say=' + encodeURIComponent('شغل لي أغنية عمرو دياب'), null],
  ['speaking', 'state=speaking&say=' + encodeURIComponent(SAY), null],
  ['chat-panel', 'panel=1&state=speaking&say=' + encodeURIComponent(SAY), conversation],
  ['player', 'video=abcdefghijk&state=speaking&say=' + encodeURIComponent('بشغّل Amr Diab - Tamally Maak.'), null],
  ['player-long-title', 'state=idle', [(t) => window.__yaro.playVideo({ id: 'abcdefghijk', title: t }), LONG_TITLE]],
  ['confirm', 'confirm=' + encodeURIComponent('متأكد إنك عايز تقفل الجهاز؟') + '&state=idle', null],
  ['settings', 'state=idle', () => document.getElementById('settingsBtn').click()],
  ['banner', 'state=idle', null, { recognition: false }],
  ['toast', 'state=idle', () => window.__yaro.applyReply({ say: 'فتحتلك الموقع يا دابيل.', open: 'https://www.google.com/search?q=yaro' })],
  // timers set through the real server; the chips count down in the top bar
  ['timers', 'state=idle', async () => {
    for (const text of ['تايمر 10 دقايق', 'تايمر ساعه و10 دقايق']) await window.yaroPage.postJSON('/api/ask', { text });
    while (document.querySelectorAll('.timer-chip').length < 2) await new Promise((r) => setTimeout(r, 50));
  }],
  ['due', 'state=idle', async () => {
    await window.yaroPage.postJSON('/api/ask', { text: 'تايمر 3 ثواني' });
    while (!document.getElementById('dueModal').classList.contains('on')) await new Promise((r) => setTimeout(r, 50));
  }],
];

// Each scene starts with no timer or reminder left by the one before it.
async function clearItems(server) {
  const headers = { 'X-Yaro-Key': server.key, 'Content-Type': 'application/json' };
  const r = await fetch(server.url + '/api/reminders', { headers });
  if (!r.ok) return;
  for (const { id } of (await r.json()).items || []) {
    await fetch(server.url + '/api/reminders/cancel', { method: 'POST', headers, body: JSON.stringify({ id }) });
  }
}

const server = await startServer();
const browser = await launchBrowser();
try {
  for (const [w, hgt] of [[1240, 840], [800, 700]]) {
    for (const [name, query, act, extra] of scenes) {
      await clearItems(server);
      const h = await openPage(browser, server, {
        query,
        viewport: { width: w, height: hgt },
        reducedMotion: 'no-preference',
        speechMs: null,
        storage: {},
        routes: [[/^https:\/\/[^/]*youtube\.com\//, (route) => route.fulfill({ contentType: 'text/html', body: FRAME })]],
        ...extra,
      });
      if (Array.isArray(act)) await h.page.evaluate(act[0], act[1]);
      else if (act) await h.page.evaluate(act);
      await sleep(1200);
      const file = join(out, `${w}x${hgt}-${name}.png`);
      await h.page.screenshot({ path: file });
      console.log(file);
      await h.context.close();
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
