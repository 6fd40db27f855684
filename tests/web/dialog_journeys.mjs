// The game's dialogs in the browser are drawn by the game, in the canvas: the rating request
// on a new player's main screen, and the no-internet dialog when the page goes offline. Each
// is read through the game's test hook, checked on a screenshot's pixels and answered by a
// click on the canvas, and the page never opens an alert or a confirm of its own (the
// harness records every one Chromium reports). Skipped (77) when there is no web build
// (tools/build-web.sh makes build-web/tivrel.wasm) or no Chromium.
// usage: node dialog_journeys.mjs --server TIVREL_SERVER --repo REPOSITORY --out FOLDER
//        [--web BUILD_FOLDER]
import assert from 'node:assert/strict';
import { runCases } from './lib/checks.mjs';
import { rgb, shareOf } from './lib/png.mjs';
import { startWebGame, webGameSuite } from './lib/web_game.mjs';

const { page, game, end } = await startWebGame(webGameSuite());
const expectAnswer = (line, answer) => game.expectAnswer(line, answer);

const WHITE = rgb('#FFFFFF');
const GREEN = rgb('#30B800');

// No case may make the page open a dialog of its own.
function noPageDialogs() {
  assert.deepEqual(page.dialogs, [], 'the page opened no alert or confirm');
}
// The share of the screen's top sixth (where no dialog card reaches, and no banner) that is
// dimmed: no brighter than the light background under black at 50 %.
function dimmedTop(image) {
  let dimmed = 0;
  let seen = 0;
  for (let y = 0; y < image.height / 6; y += 4) {
    for (let x = 0; x < image.width; x += 4) {
      seen += 1;
      if (image.pixel(x, y).slice(0, 3).every((value) => value <= 0x80)) dimmed += 1;
    }
  }
  return dimmed / seen;
}
// A screenshot of a dialog over the light main screen: dimmed around it, its card bright.
async function expectDialogShot(name) {
  const shot = await game.screenshot(name);
  assert.ok(dimmedTop(shot) > 0.95, 'the screen is dimmed around the dialog');
  assert.ok(shareOf(shot, WHITE) > 0.08, 'the dialog card shows');
  return shot;
}

const failed = await runCases('web dialogs', [
  {
    name: "a new player's main screen asks for a rating in a dialog the game draws",
    run: game.caseTime(60, async () => {
      await game.open();
      await game.reachMainScreen('דנה');
      await expectAnswer('until NativeDialogCard 30');
      await expectAnswer('settle');
      await expectAnswer('text NativeDialogTitle', 'דרגו אותנו');
      await expectAnswer('text NativeDialogButton1', 'אל תשאלו אותי יותר');
      const shot = await expectDialogShot('dialog-rating');
      assert.ok(shareOf(shot, GREEN) > 0.003, 'the green primary button shows');
      assert.match(await game.ask('click InfoCloseButton'), /is covered by "NativeDialog/,
        'the dialog takes the clicks meant for the screen below');
      await expectAnswer('click NativeDialogButton1');
      await expectAnswer('frames 2');
      await expectAnswer('active NativeDialog', 'false');
      await expectAnswer('pref lastAsked', 'false');
      await expectAnswer('click InfoCloseButton');  // the game takes clicks again
      noPageDialogs();
    }),
  },
  {
    name: 'offline, the no-internet dialog is drawn in the game and goes with the network back',
    run: game.caseTime(45, async () => {
      await page.setOffline(true);
      await expectAnswer('until NoInternetCard 30');
      await expectAnswer('settle');
      await expectAnswer('text NoInternetCard', 'אין חיבור לאינטרנט');
      await expectDialogShot('dialog-offline');
      await page.setOffline(false);
      await game.untilChanged('active NoInternetCard', 'true');
      await expectAnswer('active NoInternetCard', 'false');
      await expectAnswer('click NewGameButton');
      await expectAnswer('until EnterKey 20');
      noPageDialogs();
    }),
  },
], (name) => game.describeFailure(name));

await end(failed);
