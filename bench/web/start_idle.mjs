#!/usr/bin/env node
// The web game's start, memory and idle in Debian's headless Chromium at a phone's size
// (390 x 844, device scale 3, touch), served by a real tivrel-server on 127.0.0.1: medians of
// five runs, each in a browser with a profile of its own.
//
//   first    seconds from the page's navigation to the first interactive screen of a first
//            visit: the sign-in buttons shown with the loader gone (performance.now() in the
//            page, so the harness's own round trips are not counted)
//   return   the same for a return visit of the player who signed up in the first: the page
//            opened again once the service worker is active, to the main screen's new-game
//            button. Every file of the game must then have come from the worker's cache
//            (DevTools reports each answer's serviceWorkerResponseSource: "cache-storage"),
//            else the run fails
//   heap     MB of the page's JavaScript heap in use (Performance.getMetrics JSHeapUsedSize)
//   wasm     MB of the game's WebAssembly memory (its buffer's size)
//   pss      MB of proportional set size of the page's renderer process (/proc, the process
//            SystemInfo.getProcessInfo names)
//   task     CPU seconds of the page's main thread over the idle time, left alone on the main
//            screen (Performance.getMetrics TaskDuration; ScriptDuration in brackets)
//   procs    CPU seconds of all of Chromium's processes over the same time (/proc utime+stime:
//            the GPU process draws too)
//   frames   frames the game drew over that time (window.tivrel.frameCounts())
//
// The desktop window's idle figure beside these comes from bench/program/program_bench.py.
//
// usage: node bench/web/start_idle.mjs [--server TIVREL_SERVER] [--web BUILD_FOLDER]
//        [--runs N] [--idle SECONDS]
//   defaults: build/server/tivrel-server, build-web, 5 runs, 10 s idle
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { needWebSocket, sleep } from '../../tests/web/lib/checks.mjs';
import { Browser, findChromium } from '../../tests/web/lib/devtools.mjs';
import { ServerProcess } from '../../tests/web/lib/server.mjs';
import { GameDriver } from '../../tests/web/lib/game_driver.mjs';

const USAGE = `usage: node bench/web/start_idle.mjs [--server TIVREL_SERVER] [--web BUILD_FOLDER]
       [--runs N] [--idle SECONDS]
The web game's start (first and return visit), memory and idle CPU in headless Chromium at a
phone's size against a real tivrel-server on 127.0.0.1; medians of N runs (default 5).`;

function parseOptions(args) {
  const found = { server: 'build/server/tivrel-server', web: 'build-web', runs: 5, idle: 10 };
  for (let i = 0; i < args.length; i++) {
    const name = args[i];
    if (name === '--help' || name === '-h') {
      console.log(USAGE);
      process.exit(0);
    }
    const value = args[++i];
    if (!name.startsWith('--') || !(name.slice(2) in found) || value === undefined) {
      console.error(`start_idle: unexpected argument ${name}\n${USAGE}`);
      process.exit(2);
    }
    found[name.slice(2)] = typeof found[name.slice(2)] === 'number' ? Number(value) : value;
  }
  if (!(found.runs >= 1) || !(found.idle > 0)) {
    console.error(`start_idle: --runs and --idle take positive numbers\n${USAGE}`);
    process.exit(2);
  }
  return found;
}

const settings = parseOptions(process.argv.slice(2));
needWebSocket();
for (const [what, path] of [['tivrel-server', settings.server],
  ['the web build', join(settings.web, 'tivrel.wasm')]]) {
  if (!existsSync(path)) {
    console.error(`start_idle: ${what} is missing at ${path}`);
    process.exit(2);
  }
}
const chromium = findChromium();
if (!chromium) {
  console.error('start_idle: Chromium is not installed (apt-get install chromium)');
  process.exit(2);
}

// The game's own files, which a return visit must read from the worker's cache.
const GAME_FILES = ['/', '/tivrel.js', '/tivrel.wasm', '/tivrel.data'];
const TICK = 100;  // clock ticks a second in /proc/<pid>/stat on Linux

// Seconds from the navigation until `screen` is interactive, measured in the page: the named
// object is there and the loader (shown while the game waits for the service) is gone.
function interactiveAt(page, name) {
  return page.evaluate(`(async () => {
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    while (typeof window.tivrel?.drive !== 'function') await pause(5);
    const drive = window.tivrel.drive;
    if ((await drive('until ${name} 60')).trim() !== 'ok') throw new Error('no ${name}');
    while ((await drive('active Loader')).trim() === 'true') await pause(5);
    return performance.now() / 1000;
  })()`, 90000);
}

// The frames the page's loop drew and the times it ran; null for a build that does not count.
const frameCounts = (page) => page.evaluate('window.tivrel.frameCounts?.() ?? null');
const counted = (after, before, key) => (after && before ? after[key] - before[key] : NaN);

async function metrics(page) {
  const { metrics: list } = await page.send('Performance.getMetrics');
  return Object.fromEntries(list.map(({ name, value }) => [name, value]));
}

// CPU seconds of a process and its descendants, from /proc.
function treeCpuSeconds(root) {
  const parents = new Map();
  const cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ');
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TICK);
    } catch { /* a process that just ended */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  return [...cpu].filter(([pid]) => inTree(pid)).reduce((sum, [, seconds]) => sum + seconds, 0);
}

function pssMegabytes(pid) {
  const line = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').split('\n')
    .find((text) => text.startsWith('Pss:'));
  return line ? Number(line.split(/\s+/)[1]) / 1024 : NaN;
}

// The renderer process that runs the page (the one renderer with the most CPU time: a spare
// renderer Chromium keeps in reserve has used next to none).
async function rendererPid(browser) {
  const { processInfo } = await browser.connection.send('SystemInfo.getProcessInfo');
  const renderers = processInfo.filter((info) => info.type === 'renderer')
    .sort((a, b) => b.cpuTime - a.cpuTime);
  if (!renderers.length) throw new Error('SystemInfo.getProcessInfo names no renderer');
  return renderers[0].id;
}

async function oneRun(server) {
  const browser = await Browser.launch(chromium);
  try {
    const page = await browser.newPage();
    await page.send('Performance.enable');

    await page.goto(`${server.url}/`);
    const first = await interactiveAt(page, 'AnonymousSignInButton');

    // The player signs up and reaches the main screen, then leaves it alone.
    const game = new GameDriver(page, server.url);
    await game.signUp('בודק7');
    await game.ask('settle');
    await sleep(1000);  // the answers of the sign-up's last requests arrive

    const before = await metrics(page);
    const framesBefore = await frameCounts(page);
    const procsBefore = treeCpuSeconds(browser.child.pid);
    await sleep(settings.idle * 1000);
    const procsAfter = treeCpuSeconds(browser.child.pid);
    const after = await metrics(page);
    const framesAfter = await frameCounts(page);
    const wasmBytes = await page.evaluate(
      "typeof wasmMemory === 'object' ? wasmMemory.buffer.byteLength : HEAP8.buffer.byteLength");
    const pss = pssMegabytes(await rendererPid(browser));

    // The return visit, once the worker holds the game's files.
    await page.evaluate('navigator.serviceWorker.ready.then(() => true)', 60000);
    page.responses.length = 0;
    await page.goto(`${server.url}/`);
    const again = await interactiveAt(page, 'NewGameButton');
    for (const path of GAME_FILES) {
      const source = page.responseFor(path)?.serviceWorkerResponseSource;
      if (source !== 'cache-storage') {
        throw new Error(`the return visit read ${path} from ${source ?? 'the network'}, ` +
          'not from the service worker\'s cache');
      }
    }
    return {
      first,
      return: again,
      heap: after.JSHeapUsedSize / 1e6,
      wasm: wasmBytes / 1e6,
      pss,
      task: after.TaskDuration - before.TaskDuration,
      script: after.ScriptDuration - before.ScriptDuration,
      procs: procsAfter - procsBefore,
      frames: counted(framesAfter, framesBefore, 'drawn'),
      woken: counted(framesAfter, framesBefore, 'woken'),
    };
  } finally {
    await browser.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const server = await ServerProcess.start(settings.server, settings.web);
const runs = [];
try {
  console.log('run   first  return   heap MB  wasm MB  pss MB   task s (script)   procs s  ' +
    'frames (loop runs)');
  for (let i = 0; i < settings.runs; i++) {
    const r = await oneRun(server);
    runs.push(r);
    console.log(`${String(i + 1).padStart(3)}  ${r.first.toFixed(2).padStart(6)}  ` +
      `${r.return.toFixed(2).padStart(6)}  ${r.heap.toFixed(1).padStart(8)}  ` +
      `${r.wasm.toFixed(1).padStart(7)}  ${r.pss.toFixed(1).padStart(6)}  ` +
      `${r.task.toFixed(3).padStart(7)} (${r.script.toFixed(3)})  ` +
      `${r.procs.toFixed(2).padStart(8)}  ${String(r.frames).padStart(6)} (${r.woken})`);
  }
} finally {
  await server.close();
}
const m = (key) => median(runs.map((r) => r[key]));
console.log(`median: first visit ${m('first').toFixed(2)} s, return visit ` +
  `${m('return').toFixed(2)} s (every game file from the service worker's cache); ` +
  `memory: JS heap ${m('heap').toFixed(1)} MB + wasm ${m('wasm').toFixed(1)} MB, renderer PSS ` +
  `${m('pss').toFixed(1)} MB; idle ${settings.idle} s on the main screen: main thread ` +
  `${m('task').toFixed(3)} s CPU (script ${m('script').toFixed(3)} s), all of Chromium ` +
  `${m('procs').toFixed(2)} s, ${m('frames')} frames drawn, ${m('woken')} loop runs`);
process.exit(0);
