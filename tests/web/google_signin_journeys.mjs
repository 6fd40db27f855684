// Google sign-in in the browser, against a real tivrel-server on 127.0.0.1 that trusts the
// tests' own identity provider (no Google account can exist here): the page's request for
// Google's script is answered with a stand-in of its JavaScript API (lib/identity.mjs), whose
// prompt is answered with the provider's ID token for the page's client id and nonce, or
// closed. Without a client id the page never asks for Google's script; a closed prompt
// leaves the player at the sign-in buttons; a granted one lands on the main screen with the
// account's name. Skipped (77) without a web build or Chromium.
// usage: node google_signin_journeys.mjs --server TIVREL_SERVER --repo REPOSITORY
//        --out FOLDER --identity LOCAL_IDENTITY_PROVIDER [--web BUILD_FOLDER]
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { needWebSocket, options, runCases, skip } from './lib/checks.mjs';
import { Browser, findChromium } from './lib/devtools.mjs';
import { GameDriver } from './lib/game_driver.mjs';
import { IdentityProvider, standInForGoogle } from './lib/identity.mjs';
import { ServerProcess } from './lib/server.mjs';

needWebSocket();
const { server: serverProgram, repo, out, identity, web = join(repo, 'build-web') } = options();
if (!existsSync(join(web, 'tivrel.wasm'))) {
  skip(`no web build in ${web} (tools/build-web.sh makes it)`);
}
const chromium = findChromium();
if (!chromium) skip('Chromium is not installed (apt-get install chromium)');
mkdirSync(out, { recursive: true });

const CLIENT_ID = 'tivrel-web-test-client';
const ACCOUNT = { subject: '1098765', name: 'נועה כהן', email: 'noa@example.com' };
const provider = await IdentityProvider.start(identity, CLIENT_ID, ACCOUNT);
const server = await ServerProcess.start(serverProgram, web, {
  more: ['--google-client-id', CLIENT_ID, '--google-issuer', provider.issuer,
    '--google-keys-url', provider.keysUrl],
});
const browser = await Browser.launch(chromium);
const page = await browser.newPage();
const game = new GameDriver(page, server.url, out);
const expectAnswer = (line, answer) => game.expectAnswer(line, answer);

// What the next prompt does: grant (a token for the nonce the page asked with) or close.
let grant = false;
const asked = await standInForGoogle(page, async ({ nonce }) =>
  (grant ? provider.token({ nonce }) : null));

const failed = await runCases('web Google sign-in', [
  {
    name: "without a client id the page never loads Google's script",
    run: game.caseTime(60, async () => {
      const closed = await ServerProcess.start(serverProgram, web);
      try {
        const player = new GameDriver(page, closed.url, out);
        player.deadline = game.deadline;
        await player.open();
        await player.expectAnswer('until GoogleSignInButton 60');
        await player.untilChanged('active Loader', 'true', 600);
        await player.expectAnswer('click GoogleSignInButton');
        let log = '';
        for (let i = 0; i < 100 && !log.includes('Google sign-in is not configured'); i++) {
          log += await player.ask('log');
          await player.ask('wait 0.1');
        }
        assert.match(log, /Google sign-in is not configured/);
        assert.equal(asked.length, 0, 'no prompt');
        assert.equal(page.responses.filter(({ url }) => url.includes('accounts.google.com')).length,
          0, "Google's script was not asked for");
      } finally {
        await closed.close();
      }
    }),
  },
  {
    name: 'a closed prompt leaves the player at the sign-in buttons',
    run: game.caseTime(60, async () => {
      await game.open();
      await expectAnswer('until GoogleSignInButton 60');
      await game.untilChanged('active Loader', 'true', 600);
      await game.ask('log');
      await expectAnswer('click GoogleSignInButton');
      await game.untilChanged('active GoogleSignInButton', 'true', 5);  // it may not go at all
      for (let i = 0; i < 300 && !asked.length; i++) await game.ask('wait 0.1');
      assert.equal(asked.length, 1, 'the page asked Google for an ID token once');
      assert.equal(asked[0].clientId, CLIENT_ID, 'with the served client id');
      assert.ok(asked[0].nonce.length >= 24, 'and a nonce of this sign-in');
      let log = '';
      for (let i = 0; i < 100 && !log.includes('Google sign-in was cancelled'); i++) {
        log += await game.ask('log');
        await game.ask('wait 0.1');
      }
      assert.match(log, /Google sign-in was cancelled: the prompt was closed/);
      await expectAnswer('until GoogleSignInButton 20');
      await expectAnswer('active NewGameButton', 'false');
    }),
  },
  {
    name: "a granted sign-in lands on the main screen with the account's name",
    run: game.caseTime(60, async () => {
      grant = true;
      await expectAnswer('click GoogleSignInButton');
      await expectAnswer('until NewGameButton 40');
      assert.equal(asked.length, 2, 'a new prompt, a new token');
      assert.notEqual(asked[1].nonce, asked[0].nonce, 'each sign-in has its own nonce');
      await expectAnswer('until NativeDialogButton0 30');  // the rating request
      await expectAnswer('click NativeDialogButton0');
      await expectAnswer('frames 2');
      await game.ask('click InfoCloseButton');  // a new player's help, when it shows
      await expectAnswer('frames 2');
      await expectAnswer('click ProfileButton');
      await expectAnswer('until UsernameText 10');
      await expectAnswer('text UsernameText', 'נועה');
      assert.notEqual(await game.ask('pref SavedLogin'), 'none', 'the sign-in is kept');
      assert.deepEqual(page.dialogs, [], 'the page opened no alert or confirm');
    }),
  },
], (name) => game.describeFailure(name));

await browser.close();
await server.close();
provider.close();
process.exit(failed ? 1 : 0);
