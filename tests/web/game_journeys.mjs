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
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { needWebSocket, options, runCases, skip } from './lib/checks.mjs';
import { Browser, findChromium } from './lib/devtools.mjs';
import { GameDriver } from './lib/game_driver.mjs';
import { rgb, shareOf } from './lib/png.mjs';
import { ServerProcess } from './lib/server.mjs';

needWebSocket();
const { server: serverProgram, repo, out, web = join(repo, 'build-web') } = options();
if (!existsSync(join(web, 'tivrel.wasm'))) {
  skip(`no web build in ${web} (tools/build-web.sh makes it)`);
}
const chromium = findChromium();
if (!chromium) skip('Chromium is not installed (apt-get install chromium)');
mkdirSync(out, { recursive: true });

const NEUTRAL = '#FFFFFFFF';
const IN_PLACE = '#30B800FF';
const server = await ServerProcess.start(serverProgram, web);
const browser = await Browser.launch(chromium);
const page = await browser.newPage();

// Today's word of a game, as the server wrote it.
function todaysWord(game) {
  const shown = execFileSync(serverProgram,
    ['show', '--data-dir', server.dataDir, 'todays_words', game], { encoding: 'utf8' });
  return JSON.parse(shown).word;
}
const words = { solo: todaysWord('solo'), ad: todaysWord('ad') };
// Real words that are neither of today's, for the guesses that miss.
const misses = readFileSync(join(repo, 'resources/Words/words.txt'), 'utf8').split('\n')
  .map((line) => line.trim()).filter((word) => word && word !== words.solo && word !== words.ad)
  .slice(0, 6);

const game = new GameDriver(page, server.url, out);
const ask = (line) => game.ask(line);
const expectAnswer = (line, answer) => game.expectAnswer(line, answer);
const caseTime = (seconds, body) => game.caseTime(seconds, body);
const openTheGame = () => game.open();
const screenshot = (name) => game.screenshot(name);

async function waitForButtons() {
  for (let i = 0; i < 600 && (await ask('active Loader')) === 'true'; i++) await ask('wait 0.1');
  await expectAnswer('active Loader', 'false');
}
// Types a word into a row; letters typed before the board takes them change nothing, so the
// first is typed until it shows.
async function typeWord(word, row) {
  const letters = [...word];
  for (let i = 0; i < 100 && (await ask(`text Cell_${row}_0`)) === ''; i++) {
    await ask(`type ${letters[0]}`);
    await ask('wait 0.1');
  }
  for (const letter of letters.slice(1)) await expectAnswer(`type ${letter}`);
}
async function guess(word, row) {
  await typeWord(word, row);
  await expectAnswer('click EnterKey');
  const cell = `color Cell_${row}_0`;
  for (let i = 0; i < 200 && (await ask(cell)) === NEUTRAL; i++) await ask('wait 0.1');
  assert.notEqual(await ask(cell), NEUTRAL, `row ${row} was judged`);
}
async function closePopupAndGoHome(shownThen) {
  await expectAnswer('click CloseButton');
  await expectAnswer('frames 2');
  await expectAnswer('click HomeButton');
  await expectAnswer(`until ${shownThen} 20`);
}
const WHITE = rgb('#FFFFFF');
const GREEN = rgb('#30B800');
const DIMMED_WHITE = rgb('#7F7F7F');  // the light background under the dialog's 50 % black

const failed = await runCases('web game', [
  {
    name: 'a new player signs up with a Hebrew name and reaches the main screen',
    run: caseTime(45, async () => {
      await openTheGame();
      await expectAnswer('until AnonymousSignInButton 60');
      await waitForButtons();
      await expectAnswer('click AnonymousSignInButton');
      await expectAnswer('frames 2');
      await expectAnswer('type נועה7');
      await expectAnswer('click SaveUsernameButton');
      await expectAnswer('until NewGameButton 20');
      await expectAnswer('until NativeDialogButton0 30');  // the rating request, drawn by the game
      await expectAnswer('click NativeDialogButton0');
      await expectAnswer('frames 2');
      await expectAnswer('click InfoCloseButton');
      await expectAnswer('frames 2');
      const main = await screenshot('journey-main');
      assert.ok(shareOf(main, WHITE) > 0.3, 'the light theme fills the screen');
      assert.ok(shareOf(main, GREEN) > 0.005, 'the green new-game button shows');
    }),
  },
  {
    name: "today's word is won",
    run: caseTime(25, async () => {
      await expectAnswer('click NewGameButton');
      await expectAnswer('until EnterKey');
      await typeWord(words.solo, 0);
      await expectAnswer('click EnterKey');
      await expectAnswer('until WinPopup 20');
      for (let cell = 0; cell < 5; cell++) await expectAnswer(`color Cell_0_${cell}`, IN_PLACE);
      const won = await screenshot('journey-won');
      assert.ok(shareOf(won, GREEN) > 0.01, 'the won row shows in green');
      await closePopupAndGoHome('NewGameButton');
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
      await closePopupAndGoHome('TimerView');
      await expectAnswer('active NewGameButton', 'false');
    }),
  },
  {
    name: 'a reload keeps the player signed in and the day played',
    run: caseTime(45, async () => {
      await openTheGame();  // the page going away is what saves the day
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
      const offline = await screenshot('journey-offline');
      assert.ok(shareOf(offline, DIMMED_WHITE) > 0.2, 'the screen is dimmed behind the dialog');
      assert.ok(shareOf(offline, WHITE) > 0.02, 'the dialog card shows');
      await page.setOffline(false);
      for (let i = 0; i < 300 && (await ask('active NoInternetCard')) === 'true'; i++) {
        await ask('wait 0.1');
      }
      await expectAnswer('active NoInternetCard', 'false');
    }),
  },
], (name) => game.describeFailure(name));

await browser.close();
await server.close();
process.exit(failed ? 1 : 0);
