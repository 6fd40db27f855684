// The browser harness on its own page, no game needed: a real tivrel-server on 127.0.0.1
// serves a small page packed by tools/pack-web-app.sh, and headless Chromium at a phone's
// size checks the served headers, the page running under its security policy, the manifest
// and icons, the service worker keeping the build so that a reload with the server stopped
// still starts, the page's own dialogs answered, and a screenshot read back on its pixels.
// usage: node harness_test.mjs --server TIVREL_SERVER --repo REPOSITORY --out FOLDER
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { needWebSocket, options, runCases, skip } from './lib/checks.mjs';
import { Browser, findChromium, PHONE } from './lib/devtools.mjs';
import { decodePng, near, rgb } from './lib/png.mjs';
import { ServerProcess } from './lib/server.mjs';

needWebSocket();
const { server: serverProgram, repo, out } = options();
const chromium = findChromium();
if (!chromium) skip('Chromium is not installed (apt-get install chromium)');

// A WebAssembly module whose one function, "answer", returns 42.
const ANSWER_WASM = Uint8Array.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7f,
  0x03, 0x02, 0x01, 0x00, 0x07, 0x0a, 0x01, 0x06, 0x61, 0x6e, 0x73, 0x77, 0x65, 0x72, 0x00,
  0x00, 0x0a, 0x06, 0x01, 0x04, 0x00, 0x41, 0x2a, 0x0b]);

const folder = mkdtempSync(join(tmpdir(), 'tivrel-web-page-'));
cpSync(join(repo, 'tests/web/fixture'), folder, { recursive: true });
writeFileSync(join(folder, 'answer.wasm'), ANSWER_WASM);
const pack = () => execFileSync('bash', [join(repo, 'tools/pack-web-app.sh'), folder],
  { encoding: 'utf8' });
pack();
mkdirSync(out, { recursive: true });

const server = await ServerProcess.start(serverProgram, folder);
const browser = await Browser.launch(chromium);
const page = await browser.newPage();
const readFolder = (name) => readFileSync(join(folder, name));
const buildOf = (workerSource) => /^const BUILD = '([0-9a-f]{16})';$/m.exec(workerSource)?.[1];

const failed = await runCases('web harness', [
  {
    name: 'packing makes gzip siblings of what compresses and is the same when run again',
    run: () => {
      for (const name of ['index.html', 'page.js', 'page.css', 'manifest.webmanifest',
        'service-worker.js', 'register-service-worker.js']) {
        assert.deepEqual(gunzipSync(readFolder(`${name}.gz`)), readFolder(name), name);
      }
      const worker = readFolder('service-worker.js').toString();
      assert.ok(buildOf(worker), 'the worker carries the build');
      for (const name of ['./', './page.js', './answer.wasm', './icons/icon-512.png']) {
        assert.ok(worker.includes(`'${name}'`), `the worker keeps ${name}`);
      }
      assert.ok(!worker.includes("'./index.html'") && !worker.includes('.gz'));
      const page = readFolder('index.html').toString();
      assert.equal(page.match(/manifest\.webmanifest/g).length, 1);
      pack();
      assert.equal(readFolder('service-worker.js').toString(), worker, 'a second run changes nothing');
      assert.equal(readFolder('index.html').toString(), page);
    },
  },
  {
    name: 'the page comes with its types, compression and security headers',
    run: async () => {
      await page.goto(`${server.url}/`);
      const document = page.responseFor('/');
      assert.equal(document.status, 200);
      assert.equal(document.mimeType, 'text/html');
      assert.match(document.headers['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
      assert.equal(document.headers['x-content-type-options'], 'nosniff');
      assert.equal(document.headers['cache-control'], 'no-cache');
      const script = page.responseFor('/page.js');
      assert.equal(script.mimeType, 'text/javascript');
      assert.equal(script.headers['content-encoding'], 'gzip', 'the stored gzip form');
    },
  },
  {
    name: 'the page runs its WebAssembly and its own inline code, and nothing its policy refuses',
    run: async () => {
      await page.waitFor('window.fixture?.ready', 'the page to start');
      const found = await page.evaluate('window.fixture');
      assert.equal(found.answer, 42, found.wasmError);
      assert.deepEqual(await page.evaluate('[window.inlineRan, window.handlerRan]'), [true, true],
        "the page's own inline script and handler run");
      assert.equal(found.codeFromText, false, 'code made from text is refused');
      assert.equal(await page.evaluate('window.injectedRan'), undefined,
        'a script put into the page later is refused');
      assert.equal(page.responseFor('/answer.wasm').mimeType, 'application/wasm');
    },
  },
  {
    name: "the page sees a phone's screen and touch",
    run: async () => {
      assert.deepEqual(await page.evaluate(
        '[innerWidth, innerHeight, devicePixelRatio, navigator.maxTouchPoints > 0, ' +
        "matchMedia('(pointer: coarse)').matches]"),
      [PHONE.width, PHONE.height, PHONE.deviceScaleFactor, true, true]);
    },
  },
  {
    name: "the page's own dialogs are answered (OK on an alert, Cancel on a confirm) and kept",
    run: async () => {
      const before = page.dialogs.length;
      assert.equal(await page.evaluate(
        "[String(alert('שלום')), String(confirm('דרגו?'))].join(' ')", 15000), 'undefined false');
      assert.deepEqual(page.dialogs.slice(before),
        [{ type: 'alert', message: 'שלום' }, { type: 'confirm', message: 'דרגו?' }]);
    },
  },
  {
    name: 'a screenshot is saved at the phone size and shows what the page painted',
    run: async () => {
      const image = decodePng(await page.screenshot(join(out, 'harness-page.png')));
      assert.equal(image.width, PHONE.width * PHONE.deviceScaleFactor);
      assert.equal(image.height, PHONE.height * PHONE.deviceScaleFactor);
      for (const [x, y, colour] of [[20, 20, '#30B800'], [image.width - 20, image.height / 2 - 20, '#30B800'],
        [20, image.height / 2 + 20, '#FFB800'], [image.width - 20, image.height - 20, '#FFB800']]) {
        assert.ok(near(image.pixel(x, y), rgb(colour)), `${colour} at ${x},${y}: ${image.pixel(x, y)}`);
      }
    },
  },
  {
    name: 'the manifest is read as a Hebrew, right-to-left, portrait, standalone app',
    run: async () => {
      const { url, errors, data } = await page.send('Page.getAppManifest');
      assert.equal(url, `${server.url}/manifest.webmanifest`);
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.match(manifest.name, /[\u05d0-\u05ea]/, 'a Hebrew name');
      assert.deepEqual([manifest.lang, manifest.dir, manifest.display, manifest.orientation],
        ['he', 'rtl', 'standalone', 'portrait']);
      assert.equal(page.responseFor('/manifest.webmanifest').mimeType, 'application/manifest+json');
    },
  },
  {
    name: "the icons are the game's own art at the sizes the manifest gives",
    run: async () => {
      const manifest = JSON.parse(readFolder('manifest.webmanifest'));
      assert.deepEqual(manifest.icons.map((icon) => icon.sizes).sort(), ['192x192', '512x512']);
      for (const icon of manifest.icons) {
        const answer = await fetch(`${server.url}/${icon.src}`);
        assert.equal(answer.headers.get('content-type'), 'image/png');
        const image = decodePng(Buffer.from(await answer.arrayBuffer()));
        const size = Number(icon.sizes.split('x')[0]);
        assert.deepEqual([image.width, image.height], [size, size], icon.src);
        // The icon's art: a round-cornered dark tile with the three result colours in a grid.
        const at = (unit) => Math.round((unit / 512) * size);
        assert.equal(image.pixel(1, 1)[3], 0, 'the corners are clear');
        for (const [x, y, colour] of [[128, 128, '#807E89'], [256, 128, '#FFB800'],
          [256, 256, '#30B800'], [256, 32, '#2A2A2D']]) {
          assert.ok(near(image.pixel(at(x), at(y)), rgb(colour), 16), `${icon.src} ${colour}`);
        }
      }
    },
  },
  {
    name: 'the service worker keeps the build, and a reload with the server stopped starts from it',
    run: async () => {
      await page.waitFor('navigator.serviceWorker.controller !== null', 'the service worker to take the page');
      const build = buildOf(readFolder('service-worker.js').toString());
      const kept = await page.evaluate(`caches.open('tivrel-${build}').then((cache) => cache.keys())` +
        '.then((requests) => requests.map((request) => new URL(request.url).pathname))');
      for (const path of ['/', '/page.js', '/answer.wasm', '/manifest.webmanifest']) {
        assert.ok(kept.includes(path), `${path} in ${kept}`);
      }
      await server.stop();
      page.responses.length = 0;
      await page.reload();
      await page.waitFor('window.fixture?.ready', 'the page to start from the cache');
      assert.equal(await page.evaluate('window.fixture.answer'), 42);
      assert.equal(page.responseFor('/').fromServiceWorker, true);
      assert.equal(page.responseFor('/answer.wasm').fromServiceWorker, true);
      assert.equal(await page.evaluate("fetch('/v1/health').then(() => 'answered', () => 'failed')"),
        'failed', "the service's own requests are never answered from the cache");
    },
  },
]);

await browser.close();
await server.close();
rmSync(folder, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
