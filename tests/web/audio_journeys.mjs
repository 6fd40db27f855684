// The web game's sound, as a player meets it: the page opens the audio device on its own, the
// browser holds its sound until the player first touches the page, and after that touch the
// game's own mixer fills Web Audio's buffers with the sign-in screen's music. Headless Chromium
// at a phone's size against a real tivrel-server on 127.0.0.1 (muted: the buffers are read,
// not heard). Skipped (77) when there is no web build or no Chromium.
// usage: node audio_journeys.mjs --server TIVREL_SERVER --repo REPOSITORY --out FOLDER
//        [--web BUILD_FOLDER]
import assert from 'node:assert/strict';
import { runCases, waitUntil } from './lib/checks.mjs';
import { PHONE } from './lib/devtools.mjs';
import { startWebGame, webGameSuite } from './lib/web_game.mjs';

const WAIT_MS = 60000;
const { page, game, end } = await startWebGame(webGameSuite());

const contextState = () => page.evaluate('globalThis.Module?.SDL2?.audioContext?.state ?? "none"');

// Counts the Web Audio buffers SDL hands over and the loudest sample the mixer put in them.
const WATCH_BUFFERS = `(() => {
  const node = Module.SDL2.audio.scriptProcessorNode;
  const mixed = node.onaudioprocess;
  globalThis.heard = { buffers: 0, loudest: 0 };
  node.onaudioprocess = (e) => {
    mixed(e);
    heard.buffers += 1;
    for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
      for (const s of e.outputBuffer.getChannelData(c)) heard.loudest = Math.max(heard.loudest, Math.abs(s));
    }
  };
  return true;
})()`;

async function tap(x, y) {
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }
}

const failed = await runCases('audio journeys', [
  {
    name: 'the device opens with the page, the first touch lets it sound, and the music plays',
    run: async () => {
      await game.open();
      await waitUntil(() => page.consoleLines.some((line) => line.includes('[Audio] opened with driver')),
        'the audio device to open', WAIT_MS);
      assert.ok(!page.consoleLines.some((line) => line.includes('playing silently')),
        page.consoleLines.join('\n'));
      assert.equal(await contextState(), 'suspended', 'no sound before the player touches the page');

      // A corner of the page, away from the buttons.
      await tap(4, PHONE.height - 4);
      await page.waitFor('Module.SDL2.audioContext.state === "running"', 'the sound to start', WAIT_MS);
      assert.equal(await page.evaluate(WATCH_BUFFERS), true);
      await page.waitFor('heard.buffers >= 8 && heard.loudest > 0.01', 'the music in the buffers',
        WAIT_MS).catch(async (failure) => {
        throw new Error(`${failure.message}: ${JSON.stringify(await page.evaluate('heard'))}`);
      });
    },
  },
], async () => ['console:', ...page.consoleLines.slice(-12).map((line) => `  ${line}`)].join('\n'));

await end(failed);
