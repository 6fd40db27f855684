// The web game draws its text: headless Chromium at a phone's size opens the web build served
// by a real tivrel-server on 127.0.0.1, a new player signs up and starts a game, types two
// letters, and the screenshot shows the letters dark on the board's first row and on the
// keyboard's keys. The web build's font stack is cut to what our fonts need (FreeType's
// modules, HarfBuzz's configuration, the font subsets); a cut too far leaves the labels
// blank while every button still works, which only the pixels tell.
// Skipped (77) when there is no web build or no Chromium.
// usage: node drawn_text.mjs --server TIVREL_SERVER --repo REPOSITORY --out FOLDER
//        [--web BUILD_FOLDER]
import assert from 'node:assert/strict';
import { runCases } from './lib/checks.mjs';
import { startWebGame, webGameSuite } from './lib/web_game.mjs';

const { game, end } = await startWebGame(webGameSuite());

// The share of a band of rows (fractions of the height) whose pixels are near black: the
// game's text colour. Board outlines, keys and the page are light.
function darkShare(image, top, bottom) {
  let dark = 0;
  let all = 0;
  for (let y = Math.floor(top * image.height); y < Math.floor(bottom * image.height); y++) {
    for (let x = 0; x < image.width; x++, all++) {
      const [r, g, b] = image.pixel(x, y);
      if (Math.max(r, g, b) < 40) dark++;
    }
  }
  return dark / all;
}

let shot = null;
const failed = await runCases('drawn text', [
  {
    name: 'a new player reaches a game and types two letters',
    async run() {
      await game.open();
      await game.signUp('נועה7');
      for (const line of ['frames 2', 'click NewGameButton', 'until EnterKey', 'wait 1',
        'type א', 'type ב', 'wait 0.5']) {
        await game.expectAnswer(line);
      }
      shot = await game.screenshot('drawn-text-game');
    },
  },
  ...[
    { where: "the board's first row", top: 0.17, bottom: 0.25, least: 0.005 },
    { where: "the keyboard's keys", top: 0.66, bottom: 0.84, least: 0.015 },
  ].map(({ where, top, bottom, least }) => ({
    name: `letters are drawn on ${where}`,
    run() {
      assert.ok(shot, 'no screenshot of the game');
      const share = darkShare(shot, top, bottom);
      assert.ok(share > least, `${(100 * share).toFixed(2)} % of ${where} is text, under ${100 * least} %`);
    },
  })),
], (name) => game.describeFailure(name));

await end(failed);
