// The web game on a phone's screen: headless Chromium at 390 x 844 CSS pixels (device scale 3,
// touch) opens the web build served by a real tivrel-server on 127.0.0.1. The canvas covers
// the page in device pixels; turned to 844 x 390 the game shows upright in the middle, keeps
// the typed letters and the open popup and still takes touches; turned back it is as it was;
// with a notch and a home indicator (the page's safe-area insets) the top bar moves below the
// notch and nothing is drawn under the home indicator. A name with digits typed through the
// page's own text entry reads as the desktop program draws it, digits in reading order.
// Screenshots are checked on their pixels. Skipped (77) when there is no web build or no
// Chromium.
// usage: node phone_journeys.mjs --server TIVREL_SERVER --game TIVREL --repo REPOSITORY
//        --out FOLDER [--web BUILD_FOLDER]
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runCases } from './lib/checks.mjs';
import { PHONE } from './lib/devtools.mjs';
import { decodePng, near, rgb, shareOf } from './lib/png.mjs';
import { startWebGame, webGameSuite } from './lib/web_game.mjs';

const suite = webGameSuite();
const desktopProgram = suite.game;
const UPRIGHT = { width: PHONE.width, height: PHONE.height, type: 'portraitPrimary', angle: 0 };
const TURNED = { width: PHONE.height, height: PHONE.width, type: 'landscapePrimary', angle: 90 };
const RATIO = PHONE.deviceScaleFactor;
// A phone with a notch and a home indicator, CSS pixels.
const NOTCH = { top: 47, bottom: 34 };
const WHITE = rgb('#FFFFFF');
const BLACK = rgb('#000000');

const { page, game, end } = await startWebGame(suite);
const ask = (line) => game.ask(line);
const expectAnswer = (line, answer) => game.expectAnswer(line, answer);
// Where an object lies on the game's screen: {x, y, w, h} in device pixels from its top-left.
async function rectOf(name) {
  const answer = await ask(`rect ${name}`);
  const [x, y, w, h] = answer.split(' ').map(Number);
  assert.ok([x, y, w, h].every(Number.isFinite), `rect ${name}: ${answer}`);
  return { x, y, w, h };
}
async function turn({ width, height, type, angle }) {
  await page.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: RATIO, mobile: true, screenWidth: width,
    screenHeight: height, screenOrientation: { type, angle },
  });
  await page.waitFor(`innerWidth === ${width} && innerHeight === ${height}`, 'the page to turn', 10000);
  await expectAnswer('wait 0.5');
}
async function canvas() {
  return JSON.parse(await page.evaluate(`(() => { const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return JSON.stringify({ width: c.width, height: c.height, css: [r.left, r.top, r.width, r.height] }); })()`));
}
// The share of a strip of the screenshot (rows top..bottom, columns left..right) near a colour.
function stripShare(image, colour, { left = 0, right = image.width, top = 0, bottom = image.height }) {
  let hits = 0;
  let seen = 0;
  for (let y = top; y < bottom; y += 3) {
    for (let x = left; x < right; x += 3) {
      seen += 1;
      if (near(image.pixel(x, y), colour)) hits += 1;
    }
  }
  return hits / seen;
}
// A finger's tap on the middle of an object, at the page's point where the game's screen,
// centred on a page with no insets, shows it.
async function tap(name) {
  const screen = await rectOf('Light');
  const key = await rectOf(name);
  const [pageWidth, pageHeight] = JSON.parse(await page.evaluate('JSON.stringify([innerWidth, innerHeight])'));
  const x = (pageWidth - screen.w / RATIO) / 2 + (key.x + key.w / 2) / RATIO;
  const y = (pageHeight - screen.h / RATIO) / 2 + (key.y + key.h / 2) / RATIO;
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await expectAnswer('wait 0.3');
}
// How much ink each column of a box of the screenshot holds, from the box's right end (where a
// right-to-left field's text starts).
function inkFromTheRight(image, { x, y, w, h }) {
  const ink = [];
  for (let column = x + w - 1; column >= x; column--) {
    let dark = 0;
    for (let row = y; row < y + h; row++) dark += 255 - image.pixel(column, row)[0];
    ink.push(dark);
  }
  const first = ink.findIndex((value) => value > 0);
  return first < 0 ? [] : ink.slice(first);
}
function unlikeness(a, b, columns) {
  let sum = 0;
  for (let i = 0; i < columns; i++) sum += Math.abs((a[i] ?? 0) - (b[i] ?? 0));
  return sum;
}
// The desktop program's sign-up popup with each name typed, at the web screen's size: the
// screenshots' bytes, in order.
function desktopUsernameShots(names, size) {
  const folder = mkdtempSync(join(tmpdir(), 'tivrel-phone-desktop-'));
  try {
    const shots = names.map((_, i) => join(folder, `name-${i}.png`));
    const lines = ['until AnonymousSignInButton 60', 'wait 3', 'click AnonymousSignInButton', 'frames 2'];
    names.forEach((name, i) => {
      lines.push(...[...name].map(() => 'key BackSpace'), `type ${name}`, 'wait 0.5', `screenshot ${shots[i]}`);
    });
    const run = spawnSync(desktopProgram, ['--headless', '--data-dir', join(folder, 'data'),
      '--size', size, '--drive', '-'], { input: lines.join('\n') + '\n', encoding: 'utf8', timeout: 120000 });
    assert.equal(run.status, 0, `the desktop program: ${run.stderr}`);
    return shots.map((file) => decodePng(readFileSync(file)));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function openTheBoard() {
  await expectAnswer('click NewGameButton');
  await expectAnswer('until EnterKey 20');
  await expectAnswer('wait 1');
}

const seen = {};
const failed = await runCases('phone screen', [
  {
    name: 'upright, the canvas covers the page in device pixels and the screen fills it',
    run: async () => {
      await game.open();
      assert.deepEqual(await canvas(), {
        width: PHONE.width * RATIO, height: PHONE.height * RATIO, css: [0, 0, PHONE.width, PHONE.height],
      });
      await game.signUp(async () => {
        // The letters through the driver, the digits through the page's text entry, as a
        // phone's keyboard types them.
        await expectAnswer('type נועה');
        await expectAnswer('frames 2');
        await page.send('Input.insertText', { text: '10' });
        await expectAnswer('wait 0.5');
        await expectAnswer('text UsernameText', 'נועה10');
        const field = await rectOf('UsernameText');
        const typed = inkFromTheRight(await game.screenshot('phone-username'), field);
        const [inOrder, reversed] = desktopUsernameShots(['נועה10', 'נועה01'],
          `${PHONE.width * RATIO}x${PHONE.height * RATIO}`).map((shot) => inkFromTheRight(shot, field));
        const columns = Math.min(typed.length, inOrder.length) - 20;  // short of the caret
        assert.ok(columns > 100, `the name is drawn (${typed.length} columns)`);
        assert.ok(unlikeness(typed, inOrder, columns) * 3 < unlikeness(typed, reversed, columns),
          'the digits read as the desktop draws them, in reading order');
      });
      await openTheBoard();
      seen.screen = await rectOf('Light');
      assert.deepEqual(seen.screen, { x: 0, y: 0, w: PHONE.width * RATIO, h: PHONE.height * RATIO });
      seen.topBar = await rectOf('TopButtons');
      await expectAnswer('type אב');
      const shot = await game.screenshot('phone-upright');
      assert.ok(shareOf(shot, WHITE) > 0.4, 'the light board fills the page');
      for (const side of [{ right: 30 }, { left: shot.width - 30 }, { bottom: 30 }]) {
        assert.ok(stripShare(shot, BLACK, side) < 0.05, `no bar at ${JSON.stringify(side)}`);
      }
    },
  },
  {
    name: 'turned, the game shows upright in the middle, keeps its letters and popup, takes touches',
    run: async () => {
      await expectAnswer('click InfoButton');
      await expectAnswer('wait 0.5');
      await expectAnswer('active InfoPopup', 'true');
      await turn(TURNED);
      assert.deepEqual(await canvas(), {
        width: TURNED.width * RATIO, height: TURNED.height * RATIO, css: [0, 0, TURNED.width, TURNED.height],
      });
      const screen = await rectOf('Light');
      assert.equal(screen.h, TURNED.height * RATIO, 'the screen takes the page\'s height');
      assert.ok(Math.abs(screen.w / screen.h - seen.screen.w / seen.screen.h) < 0.005,
        `the screen keeps its shape: ${screen.w}x${screen.h}`);
      await expectAnswer('active InfoPopup', 'true');
      await expectAnswer('text Cell_0_0', 'א');
      await expectAnswer('text Cell_0_1', 'ב');
      const shot = await game.screenshot('phone-turned');
      const sideWidth = Math.floor((shot.width - screen.w) / 2);
      assert.ok(sideWidth > shot.width / 4, 'an upright screen leaves the sides free');
      for (const side of [{ right: sideWidth - 6 }, { left: shot.width - sideWidth + 6 }]) {
        assert.ok(stripShare(shot, BLACK, side) > 0.95, `nothing drawn at ${JSON.stringify(side)}`);
      }
      const middle = { left: sideWidth + 6, right: shot.width - sideWidth - 6 };
      assert.ok(stripShare(shot, BLACK, middle) < 0.5, 'the game shows in the middle');
      await expectAnswer('click CloseButton');
      await expectAnswer('wait 0.5');
      await tap('Key_ג');
      await expectAnswer('text Cell_0_2', 'ג');
    },
  },
  {
    name: 'turned back, the screen is as it was, the letters kept',
    run: async () => {
      await turn(UPRIGHT);
      assert.deepEqual(await canvas(), {
        width: PHONE.width * RATIO, height: PHONE.height * RATIO, css: [0, 0, PHONE.width, PHONE.height],
      });
      assert.deepEqual(await rectOf('Light'), seen.screen);
      assert.deepEqual(await rectOf('TopButtons'), seen.topBar);
      for (const [cell, letter] of [['Cell_0_0', 'א'], ['Cell_0_1', 'ב'], ['Cell_0_2', 'ג']]) {
        await expectAnswer(`text ${cell}`, letter);
      }
      await tap('Key_ד');
      await expectAnswer('text Cell_0_3', 'ד');
      const shot = await game.screenshot('phone-upright-again');
      assert.ok(stripShare(shot, BLACK, { right: 30 }) < 0.05, 'no bar at the side');
    },
  },
  {
    name: 'a notch and a home indicator: the top bar moves below the notch, nothing under the indicator',
    run: async () => {
      await page.send('Emulation.setSafeAreaInsetsOverride', { insets: NOTCH });
      await game.open();
      assert.equal(await page.evaluate(
        "getComputedStyle(document.getElementById('tivrel-safe-area')).paddingTop"), `${NOTCH.top}px`,
        'the page reads the inset through its custom property');
      await expectAnswer('until NewGameButton 60');
      await openTheBoard();
      const screen = await rectOf('Light');
      assert.deepEqual(screen, { x: 0, y: 0, w: PHONE.width * RATIO, h: (PHONE.height - NOTCH.bottom) * RATIO });
      const topBar = await rectOf('TopButtons');
      assert.ok(topBar.y >= NOTCH.top * RATIO, `the top bar (${topBar.y}) is below the notch`);
      assert.ok(topBar.y > seen.topBar.y, `lower than without the notch (${seen.topBar.y})`);
      const shot = await game.screenshot('phone-notch');
      assert.ok(stripShare(shot, WHITE, { bottom: NOTCH.top * RATIO }) > 0.95,
        'only the background under the notch');
      assert.ok(stripShare(shot, BLACK, { top: shot.height - NOTCH.bottom * RATIO + 3 }) > 0.95,
        'nothing drawn under the home indicator');
      await page.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    },
  },
], (name) => game.describeFailure(name));

await end(failed);
