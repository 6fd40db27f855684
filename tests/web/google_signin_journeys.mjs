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
import { runCases } from './lib/checks.mjs';
import { GameDriver } from './lib/game_driver.mjs';
import { IdentityProvider, standInForGoogle } from './lib/identity.mjs';
import { ServerProcess } from './lib/server.mjs';
import { startWebGame, webGameSuite } from './lib/web_game.mjs';

const suite = webGameSuite();
const { serverProgram, out, identity, web } = suite;
const CLIENT_ID = 'tivrel-web-test-client';
const ACCOUNT = { subject: '1098765', name: 'נועה כהן', email: 'noa@example.com' };
const provider = await IdentityProvider.start(identity, CLIENT_ID, ACCOUNT);
const { page, game, end } = await startWebGame(suite, ['--google-client-id', CLIENT_ID,
  '--google-issuer', provider.issuer, '--google-keys-url', provider.keysUrl]);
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
        await player.waitForButtons();
        await player.expectAnswer('click GoogleSignInButton');
        assert.match(await player.untilLogged('Google sign-in is not configured'),
          /Google sign-in is not configured/);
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
      await game.waitForButtons();
      await game.ask('log');
      await expectAnswer('click GoogleSignInButton');
      await game.untilChanged('active GoogleSignInButton', 'true', 5);  // it may not go at all
      for (let i = 0; i < 300 && !asked.length; i++) await game.ask('wait 0.1');
      assert.equal(asked.length, 1, 'the page asked Google for an ID token once');
      assert.equal(asked[0].clientId, CLIENT_ID, 'with the served client id');
      assert.ok(asked[0].nonce.length >= 24, 'and a nonce of this sign-in');
      assert.match(await game.untilLogged('Google sign-in was cancelled'),
        /Google sign-in was cancelled: the prompt was closed/);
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
      await game.answerRatingRequest();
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

provider.close();
await end(failed);
