// What the suites that play the web build share: the suite's start (its options, skipped
// without a web build or Chromium), the real tivrel-server, the Chromium page and the driver
// on it, and the suite's end.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { needWebSocket, options, skip } from './checks.mjs';
import { Browser, findChromium } from './devtools.mjs';
import { GameDriver } from './game_driver.mjs';
import { ServerProcess } from './server.mjs';

/// The options of a suite that plays the web build (--server, --repo, --out, --web and any
/// of its own) and the Chromium to run; skips the suite when the build or Chromium is missing.
export function webGameSuite() {
  needWebSocket();
  const found = options();
  const { server, repo, out, web = join(repo, 'build-web') } = found;
  if (!existsSync(join(web, 'tivrel.wasm'))) {
    skip(`no web build in ${web} (tools/build-web.sh makes it)`);
  }
  const chromium = findChromium();
  if (!chromium) skip('Chromium is not installed (apt-get install chromium)');
  mkdirSync(out, { recursive: true });
  return { ...found, serverProgram: server, out, web, chromium };
}

/// A real tivrel-server on 127.0.0.1 serving the suite's web build (`more`: further options
/// of its own), a Chromium page and the driver on it. end(failed) closes them and ends the
/// suite, failed when any case failed.
export async function startWebGame(suite, more = []) {
  const server = await ServerProcess.start(suite.serverProgram, suite.web, { more });
  const browser = await Browser.launch(suite.chromium);
  const page = await browser.newPage();
  const game = new GameDriver(page, server.url, suite.out);
  const end = async (failed) => {
    await browser.close();
    await server.close();
    process.exit(failed ? 1 : 0);
  };
  return { server, page, game, end };
}

/// Today's word of the game `kind` ("solo" or "ad"), as `server` (run from `serverProgram`)
/// wrote it.
export function todaysWord(serverProgram, server, kind) {
  const shown = execFileSync(serverProgram,
    ['show', '--data-dir', server.dataDir, 'todays_words', kind], { encoding: 'utf8' });
  return JSON.parse(shown).word;
}
