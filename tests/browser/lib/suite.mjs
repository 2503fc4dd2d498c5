// One real server and one headless Chromium shared by the tests of a file.
import { after, before } from 'node:test';
import { launchBrowser } from './page.mjs';
import { startServer } from './server.mjs';

// Started before the file's first test and stopped after its last; read the members inside tests.
// extraEnv: settings for the server (see startServer).
export function sharedServerAndBrowser(extraEnv = {}) {
  const live = { server: null, browser: null };
  before(async () => {
    live.server = await startServer(typeof extraEnv === 'function' ? await extraEnv() : extraEnv);
    live.browser = await launchBrowser();
  });
  after(async () => {
    await live.browser?.close();
    await live.server?.stop();
  });
  return live;
}
