// The web game as a player meets it on a phone: headless Chromium at a phone's size opens the
// web build served by a real tivrel-server on 127.0.0.1, and plays through the game's test
// hook, window.tivrel.drive(line), which answers each line as the desktop driver does
// (app/driver/README.md). A new player signs up, wins today's word, watches the rewarded
// advertisement, plays the second word to its end and reveals it, reloads the page and is
// still signed in with the day kept, then goes offline and sees the no-internet dialog.
// Screenshots along the way are saved and checked on their pixels. The rating request, a
// dialog the game draws, is answered as a player would. Each case has its time, each command
// its wait: a failure names the command, the last answers, the dialogs and a screenshot.
// Skipped (77) when there is no web build (tools/build-web.sh makes build-web/tivrel.wasm)
// or no Chromium.
// usage: node game_journeys.mjs --server TIVREL_SERVER --repo REPOSITORY --out FOLDER
//        [--web BUILD_FOLDER]
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runCases } from './lib/checks.mjs';
import { rgb, shareOf } from './lib/png.mjs';
import { startWebGame, todaysWord, webGameSuite } from './lib/web_game.mjs';

const suite = webGameSuite();
const { serverProgram, repo } = suite;
const NEUTRAL = '#FFFFFFFF';
const IN_PLACE = '#30B800FF';
const { server, page, game, end } = await startWebGame(suite);

const words = {
  solo: todaysWord(serverProgram, server, 'solo'),
  ad: todaysWord(serverProgram, server, 'ad'),
};
// Real words that are neither of today's, for the guesses that miss.
const misses = readFileSync(join(repo, 'resources/Words/words.txt'), 'utf8').split('\n')
  .map((line) => line.trim()).filter((word) => word && word !== words.solo && word !== words.ad)
  .slice(0, 6);

const ask = (line) => game.ask(line);
const expectAnswer = (line, answer) => game.expectAnswer(line, answer);
const caseTime = (seconds, body) => game.caseTime(seconds, body);
async function guess(word, row) {
  await game.typeWord(word, row);
  await expectAnswer('click EnterKey');
  const cell = `color Cell_${row}_0`;
  for (let i = 0; i < 200 && (await ask(cell)) === NEUTRAL; i++) await ask('wait 0.1');
  assert.notEqual(await ask(cell), NEUTRAL, `row ${row} was judged`);
}
const WHITE = rgb('#FFFFFF');
const GREEN = rgb('#30B800');
const DIMMED_WHITE = rgb('#7F7F7F');  // the light background under the dialog's 50 % black

const failed = await runCases('web game', [
  {
    name: 'a new player signs up with a Hebrew name and reaches the main screen',
    run: caseTime(45, async () => {
      await game.open();
      await game.signUp('נועה7');
      await expectAnswer('frames 2');
      const main = await game.screenshot('journey-main');
      assert.ok(shareOf(main, WHITE) > 0.3, 'the light theme fills the screen');
      assert.ok(shareOf(main, GREEN) > 0.005, 'the green new-game button shows');
    }),
  },
  {
    name: "today's word is won",
    run: caseTime(25, async () => {
      await expectAnswer('click NewGameButton');
      await expectAnswer('until EnterKey');
      await game.typeWord(words.solo, 0);
      await expectAnswer('click EnterKey');
      await expectAnswer('until WinPopup 20');
      for (let cell = 0; cell < 5; cell++) await expectAnswer(`color Cell_0_${cell}`, IN_PLACE);
      const won = await game.screenshot('journey-won');
      assert.ok(shareOf(won, GREEN) > 0.01, 'the won row shows in green');
      await game.closePopupAndGoHome('NewGameButton');
    }),
  },
  {
    name: 'the rewarded advertisement is watched to its end',
    run: caseTime(25, async () => {
      await expectAnswer('click NewGameButton');
      await expectAnswer('until RewardedAd 20');
      await expectAnswer('wait 6');
      await ask('click AdCloseButton');  // the overlay may have closed itself already
      await expectAnswer('until EnterKey 20');
    }),
  },
  {
    name: 'the second word is played to its end and revealed',
    run: caseTime(35, async () => {
      for (let row = 0; row < 6; row++) await guess(misses[row], row);
      await expectAnswer('until LosePopup 20');
      await expectAnswer('click RevealButton');
      await expectAnswer('frames 2');
      await expectAnswer('active LoseRevealPopup', 'true');
      await expectAnswer('text RevealedWord', words.ad);
      await game.closePopupAndGoHome('TimerView');
      await expectAnswer('active NewGameButton', 'false');
    }),
  },
  {
    name: 'a reload keeps the player signed in and the day played',
    run: caseTime(45, async () => {
      await game.open();  // the page going away is what saves the day
      await expectAnswer('until TimerView 60');
      await expectAnswer('active AnonymousSignInButton', 'false');
      assert.notEqual(await ask('pref SavedLogin'), 'none');
      assert.ok(!(await ask('log')).includes('Attempting to save username'), 'signed in by itself');
    }),
  },
  {
    name: 'offline, the no-internet dialog shows, and goes when the network is back',
    run: caseTime(30, async () => {
      await page.setOffline(true);
      await expectAnswer('until NoInternetCard 30');
      const offline = await game.screenshot('journey-offline');
      assert.ok(shareOf(offline, DIMMED_WHITE) > 0.2, 'the screen is dimmed behind the dialog');
      assert.ok(shareOf(offline, WHITE) > 0.02, 'the dialog card shows');
      await page.setOffline(false);
      await game.untilChanged('active NoInternetCard', 'true');
      await expectAnswer('active NoInternetCard', 'false');
    }),
  },
], (name) => game.describeFailure(name));

await end(failed);
