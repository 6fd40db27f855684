// The web game left alone costs nothing, and still answers at once: headless Chromium at a
// phone's size opens the web build served by a real tivrel-server on 127.0.0.1. The frames the
// page's loop draws and the times it runs are read through window.tivrel.frameCounts(), which
// wakes nothing (a test hook command would: each runs between frames). A new player's main
// screen left alone draws no frame and the loop does not run, nor does it with the profile
// popup open, whose countdown changes once a minute; a message the service streams
// is handled at once; a touch on the new-game button (a real touch through DevTools, no
// command) opens the game at once; the service's answer to a guess colours the row with no
// command to wake the page; the rewarded advertisement's countdown draws about once a second,
// and what it shows changes.
// Skipped (77) when there is no web build (tools/build-web.sh makes build-web/tivrel.wasm)
// or no Chromium.
// usage: node idle_journeys.mjs --server TIVREL_SERVER --repo REPOSITORY --out FOLDER
//        [--web BUILD_FOLDER]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { runCases, sleep, waitUntil } from './lib/checks.mjs';
import { near, rgb } from './lib/png.mjs';
import { startWebGame, todaysWord, webGameSuite } from './lib/web_game.mjs';

const suite = webGameSuite();
const { serverProgram, out } = suite;

const GREEN = rgb('#30B800');
// How long the page is watched while left alone, and how long a wake-up may take at most.
const QUIET_MS = 3000;
const AT_ONCE_MS = 5000;

const { server, page, game, end } = await startWebGame(suite);
const expectAnswer = (line, answer) => game.expectAnswer(line, answer);
const frameCounts = () => page.evaluate('window.tivrel.frameCounts()');
const screenshot = (name) => game.screenshot(`idle-${name}`);

// Waits until the loop has drawn nothing for a second (work left from the last commands, such
// as answers of the service, is done), then returns the counts.
async function quietCounts() {
  let last = await frameCounts();
  let quietSince = Date.now();
  await waitUntil(async () => {
    const now = await frameCounts();
    if (now.drawn !== last.drawn) quietSince = Date.now();
    last = now;
    return Date.now() - quietSince >= 1000;
  }, 'the page to stop drawing', 20000);
  return last;
}

// The middle of the widest green run across a screenshot's lines (the new-game button, wider
// than the logo's tiles and the banner's parts), in the page's CSS pixels.
function middleOfWidestGreen(image, scale) {
  let best = { width: 0, x: 0, y: 0 };
  for (let y = 0; y < image.height; y += 4) {
    let start = -1;
    for (let x = 0; x <= image.width; x++) {
      const green = x < image.width && near(image.pixel(x, y), GREEN);
      if (green && start < 0) start = x;
      if (!green && start >= 0) {
        if (x - start > best.width) best = { width: x - start, x: (start + x) / 2, y };
        start = -1;
      }
    }
  }
  assert.ok(best.width > image.width / 3, 'a wide green button shows');
  return { x: best.x / scale, y: best.y / scale };
}

// The share of green pixels in the upper part of a screenshot, where the board is (the
// banner at the bottom has green of its own).
function greenOfBoard(image) {
  let hits = 0;
  let seen = 0;
  for (let y = 0; y < image.height * 0.6; y += 3) {
    for (let x = 0; x < image.width; x += 3) {
      seen += 1;
      if (near(image.pixel(x, y), GREEN)) hits += 1;
    }
  }
  return hits / seen;
}

function touchAt({ x, y }) {
  const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
  return page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point })
    .then(() => page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
}

const failed = await runCases('idle web game', [
  {
    name: 'the main screen left alone draws no frame and its loop does not run',
    run: async () => {
      await game.open();
      await game.signUp('שקט7');
      await expectAnswer('settle');
      const before = await quietCounts();
      await sleep(QUIET_MS);
      const after = await frameCounts();
      assert.equal(after.drawn - before.drawn, 0, 'frames drawn while left alone');
      assert.equal(after.woken - before.woken, 0, 'times the loop ran while left alone');
    },
  },
  {
    name: "the profile popup's countdown of hours and minutes draws no frame within a minute",
    run: async () => {
      await expectAnswer('click ProfileButton');
      try {
        await expectAnswer('until NextWordTime 10');
        await expectAnswer('settle');
        // Watched from just after a minute's change, ending well before the next.
        const intoMinute = () => (Date.now() % 60000) / 1000;
        let before;
        do {
          if (intoMinute() < 2 || intoMinute() > 40) await sleep(((62 - intoMinute()) % 60) * 1000);
          before = await quietCounts();
        } while (intoMinute() < 2 || intoMinute() > 55);
        await sleep(QUIET_MS);
        const after = await frameCounts();
        assert.equal(after.drawn - before.drawn, 0, 'frames drawn within the minute');
        assert.equal(after.woken - before.woken, 0, 'times the loop ran within the minute');
        assert.match(await game.ask('text NextWordTime'), /^\d\d:\d\d$/);
      } finally {
        // The cases after this one start from the main screen.
        await expectAnswer('click ProfileCloseButton');
        await expectAnswer('frames 2');
      }
    },
  },
  {
    name: "a message on the service's stream is handled at once, with no command to wake the page",
    run: async () => {
      const before = await quietCounts();
      const consoleBefore = page.consoleLines.length;
      execFileSync(serverProgram, ['send-message', '--data-dir', server.dataDir, 'שלום', 'הודעה'],
        { encoding: 'utf8' });
      await waitUntil(async () => (await frameCounts()).drawn > before.drawn,
        'a frame after the message', 15000);
      // The game handed it to the page's notifications (which headless Chromium does not allow).
      await waitUntil(() => page.consoleLines.slice(consoleBefore).some(
        (line) => line.startsWith('[Notifications]')), 'the message shown as a notification', 5000);
    },
  },
  {
    name: 'a touch on the new-game button opens the game at once',
    run: async () => {
      const button = middleOfWidestGreen(await screenshot('main'), 3);
      const before = await quietCounts();
      await touchAt(button);
      await waitUntil(async () => (await frameCounts()).drawn > before.drawn,
        'a frame after the touch', AT_ONCE_MS);
      await expectAnswer('until EnterKey 10');
    },
  },
  {
    name: "the service's answer to a guess shows with no command to wake the page",
    run: async () => {
      await game.typeWord(todaysWord(serverProgram, server, 'solo'), 0);
      const green = greenOfBoard(await screenshot('typed'));
      await expectAnswer('click EnterKey');
      // From here on only screenshots, which wake nothing: the answer itself must.
      await waitUntil(async () => greenOfBoard(await screenshot('judged')) > green + 0.02,
        'the guessed row to turn green', 15000);
      await expectAnswer('until WinPopup 10');
    },
  },
  {
    name: "the rewarded advertisement's countdown draws about once a second",
    run: async () => {
      await game.closePopupAndGoHome('NewGameButton');
      await expectAnswer('click NewGameButton');
      await expectAnswer('until RewardedAd 20');
      await sleep(1000);  // past the overlay's first frames, within its five seconds
      const before = await frameCounts();
      const first = await page.screenshot(join(out, 'idle-countdown-1.png'));
      await sleep(QUIET_MS);
      const second = await page.screenshot(join(out, 'idle-countdown-2.png'));
      const after = await frameCounts();
      const drawn = after.drawn - before.drawn;
      assert.ok(drawn >= 2, `the countdown drew ${drawn} frames in ${QUIET_MS / 1000} s`);
      assert.ok(drawn <= 4 * (QUIET_MS / 1000), `${drawn} frames in ${QUIET_MS / 1000} s`);
      assert.ok(!first.equals(second), 'the countdown shows another number');
    },
  },
], (name) => game.describeFailure(name));

await end(failed);
