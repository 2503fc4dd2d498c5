// Starts the real yaro binary on a free loopback port with a private data folder.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const yaroBin = process.env.YARO_BIN ? resolve(process.env.YARO_BIN) : join(repoRoot, 'build/linux/yaro');

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.on('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// extraEnv: settings added to the server's environment (the addresses of local stand-ins).
// dataDir: a per-user folder of an earlier server to start again on (kept at stop); by default
// a fresh one, removed at stop.
export async function startServer(extraEnv = {}, { dataDir: given } = {}) {
  const port = await freePort();
  const dataDir = given || mkdtempSync(join(tmpdir(), 'yaro-page-'));
  // PATH names an empty folder: the desktop actions find none of this machine's programs, so a
  // confirmed restart or an opened address never reaches the machine running the tests.
  const env = { ...process.env, YARO_ADDR: `127.0.0.1:${port}`, YARO_NO_WINDOW: '1', LOCALAPPDATA: dataDir, PATH: join(dataDir, 'no-programs') };
  delete env.GEMINI_API_KEY;
  // What starts with the session goes to the server's own folder, never the tester's.
  env.XDG_CONFIG_HOME = join(dataDir, 'config');
  Object.assign(env, extraEnv);
  const proc = spawn(yaroBin, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  proc.stdout.on('data', (b) => { output += b; });
  proc.stderr.on('data', (b) => { output += b; });
  const exited = new Promise((ok) => proc.on('exit', (code, signal) => ok({ code, signal })));
  let gone = null;
  let stopping = false;
  exited.then((x) => {
    gone = x;
    // Some tests quit the server on purpose (status 0); any other end is worth its log.
    if (stopping || (x.code === 0 && !x.signal)) return;
    const log = join(dataDir, 'Yaro', 'yaro.log');
    const logText = existsSync(log) ? readFileSync(log, 'utf8') : '(no log)';
    process.stderr.write(`yaro exited ${JSON.stringify(x)}\n${logText}${output}\n`);
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    if (gone) throw new Error(`yaro exited at start (${JSON.stringify(gone)}): ${output}`);
    try {
      // The heartbeat needs no key; once it answers, the key file is written.
      const r = await fetch(url + '/api/heartbeat');
      if (r.ok) break;
    } catch { /* not up yet */ }
    if (i > 200) {
      proc.kill('SIGKILL');
      throw new Error('yaro did not answer within 10 s: ' + output);
    }
    await sleep(50);
  }
  // The key a local tool reads, as the server wrote it for this run.
  const key = readFileSync(join(dataDir, 'Yaro', 'access.key'), 'utf8');
  // A fresh one-time launch code from the server, as a second start of the program asks for one.
  async function launchCode() {
    const r = await fetch(url + '/api/launch', { method: 'POST', headers: { 'X-Yaro-Key': key } });
    if (!r.ok) throw new Error('no launch code: status ' + r.status);
    return (await r.json()).code;
  }
  return {
    url,
    port,
    proc,
    exited,
    key,
    launchCode,
    // The page's address as the program opens its window: a fresh launch code first, then
    // `query` (without "?"). code: false leaves the code out; a string is sent as the code.
    async pageUrl(query = '', code = true) {
      const parts = [];
      if (code !== false) parts.push('launch=' + (typeof code === 'string' ? code : await launchCode()));
      if (query) parts.push(query);
      return url + '/' + (parts.length ? '?' + parts.join('&') : '');
    },
    get exitStatus() { return gone; },
    async stop() {
      stopping = true;
      if (!gone) {
        proc.kill('SIGTERM');
        await Promise.race([exited, sleep(2000)]);
        if (!gone) proc.kill('SIGKILL');
        await exited;
      }
      if (!given) rmSync(dataDir, { recursive: true, force: true });
    },
    dataDir,
  };
}
