// What the suites and benchmarks that play the web build share: the suite's start (its
// options, skipped without a web build or Chromium) and a new player's way to the main screen.
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { needWebSocket, options, skip, sleep } from './checks.mjs';
import { findChromium } from './devtools.mjs';

/// The options of a suite that plays the web build (--server, --repo, --out, --web) and the
/// Chromium to run; skips the suite when the build or Chromium is missing.
export function webGameSuite() {
  needWebSocket();
  const { server, repo, out, web = join(repo, 'build-web') } = options();
  if (!existsSync(join(web, 'tivrel.wasm'))) {
    skip(`no web build in ${web} (tools/build-web.sh makes it)`);
  }
  const chromium = findChromium();
  if (!chromium) skip('Chromium is not installed (apt-get install chromium)');
  mkdirSync(out, { recursive: true });
  return { serverProgram: server, repo, out, web, chromium };
}

/// A new player signs up anonymously as `name` and reaches the main screen, its first-visit
/// information and the rating request closed. ask(line) is the test hook's answer to a line; each step must answer
/// "ok", else this throws naming it.
export async function signUpNewPlayer(ask, name) {
  const expect = async (line) => {
    const answer = (await ask(line)).trim();
    if (answer !== 'ok') throw new Error(`"${line}" answered "${answer}"`);
  };
  await expect('until AnonymousSignInButton 60');
  // The buttons take clicks once the loader (shown while the service is reached) is gone.
  for (let i = 0; i < 600 && (await ask('active Loader')).trim() === 'true'; i++) await sleep(50);
  for (const line of ['click AnonymousSignInButton', 'frames 2', `type ${name}`,
    'click SaveUsernameButton', 'until NewGameButton 20',
    // The rating request a new player's first main screen draws.
    'until NativeDialogButton0 30', 'click NativeDialogButton0',
    'frames 2', 'click InfoCloseButton']) {
    await expect(line);
  }
}
