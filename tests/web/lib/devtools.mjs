// Debian's Chromium, headless, driven through the DevTools protocol over node's own WebSocket:
// one page at a phone's size (390 x 844 CSS pixels, device scale 3, touch), with the answers
// of its requests recorded and its own dialogs (alert, confirm) answered as they open, which
// would block the page otherwise.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitUntil } from './checks.mjs';

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3 };

const CHROMIUM_FLAGS = [
  '--headless=new', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--mute-audio', '--ignore-gpu-blocklist', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--remote-debugging-port=0', '--remote-allow-origins=*',
];

/// The Chromium program, or null when none is installed.
export function findChromium() {
  for (const path of [process.env.TIVREL_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (path && existsSync(path)) return path;
  }
  return null;
}

class Connection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    socket.addEventListener('message', (event) => this.receive(JSON.parse(event.data)));
    socket.addEventListener('close', () => {
      for (const { reject } of this.pending.values()) reject(new Error('DevTools connection closed'));
      this.pending.clear();
    });
  }

  static open(url) {
    return new Promise((resolve, reject) => {
      const socket = new WebSocket(url);
      socket.addEventListener('open', () => resolve(new Connection(socket)), { once: true });
      socket.addEventListener('error', () => reject(new Error('cannot reach DevTools at ' + url)),
        { once: true });
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  /// The result of one command; rejects when the browser gives none within timeoutMs.
  send(method, params = {}, sessionId = undefined, timeoutMs = 60000) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer within ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const done = (settle) => (value) => { clearTimeout(timer); settle(value); };
      this.pending.set(id, { resolve: done(resolve), reject: done(reject), method });
      this.socket.send(JSON.stringify({ id, method, params, sessionId }));
    });
  }

  close() { this.socket.close(); }
}

/// One tab at a phone's size.
export class Page {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
    this.responses = [];
    this.consoleLines = [];
    this.dialogs = [];
    connection.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Page.javascriptDialogOpening') this.answerDialog(message.params);
      if (message.method === 'Network.responseReceived') {
        const { response } = message.params;
        const headers = Object.fromEntries(Object.entries(response.headers)
          .map(([name, value]) => [name.toLowerCase(), value]));
        this.responses.push({ ...response, headers });
      }
      if (message.method === 'Runtime.consoleAPICalled') {
        this.consoleLines.push(message.params.args.map((arg) => arg.value ?? arg.description).join(' '));
      }
    });
  }

  send(method, params = {}, timeoutMs = undefined) {
    return this.connection.send(method, params, this.sessionId, timeoutMs);
  }

  /// Answers a dialog the page opened, as a player in a hurry would: OK on an alert and on
  /// leaving the page, Cancel on a confirm or prompt. Each is recorded ({type, message}).
  answerDialog({ type, message }) {
    this.dialogs.push({ type, message });
    const accept = type === 'alert' || type === 'beforeunload';
    this.send('Page.handleJavaScriptDialog', { accept }, 10000).catch((failure) => {
      this.consoleLines.push(`(the ${type} dialog could not be answered: ${failure.message})`);
    });
  }

  /// Resolves with the next event `method` of this page.
  nextEvent(method, timeoutMs = 60000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.connection.listeners.delete(listener);
        reject(new Error(`no ${method} within ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const listener = (message) => {
        if (message.sessionId !== this.sessionId || message.method !== method) return;
        clearTimeout(timer);
        this.connection.listeners.delete(listener);
        resolve(message.params);
      };
      this.connection.listeners.add(listener);
    });
  }

  async goto(url) {
    const loaded = this.nextEvent('Page.loadEventFired');
    const navigated = await this.send('Page.navigate', { url });
    if (navigated.errorText) throw new Error(`cannot open ${url}: ${navigated.errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = this.nextEvent('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: false });
    await loaded;
  }

  /// The value of a page expression (a promise is awaited); throws what the page threw.
  async evaluate(expression, timeoutMs = 60000) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true }, timeoutMs);
    if (exceptionDetails) {
      throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    }
    return result.value;
  }

  /// Waits (generously) until a page expression is true.
  waitFor(expression, what, timeoutMs = 60000) {
    return waitUntil(async () => {
      try { return Boolean(await this.evaluate(expression, 10000)); } catch { return false; }
    }, what, timeoutMs);
  }

  /// Saves what the page shows as a PNG file and returns its bytes.
  async screenshot(file, timeoutMs = 30000) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' }, timeoutMs);
    const bytes = Buffer.from(data, 'base64');
    writeFileSync(file, bytes);
    return bytes;
  }

  /// Cuts the page off the network (its own and its service worker's requests), or lets it back.
  setOffline(offline) {
    return this.send('Network.emulateNetworkConditions',
      { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }

  /// The recorded answer for a URL's path (the last one; header names in lower case), or
  /// undefined.
  responseFor(path) {
    return this.responses.filter((response) => new URL(response.url).pathname === path).at(-1);
  }
}

/// A headless Chromium with its own throwaway profile.
export class Browser {
  static async launch(program) {
    const profile = mkdtempSync(join(tmpdir(), 'tivrel-chromium-'));
    const flags = [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) flags.push('--no-sandbox');
    const child = spawn(program, [...flags, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
    process.once('exit', () => child.kill('SIGKILL'));
    let errors = '';
    child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
    const portFile = join(profile, 'DevToolsActivePort');
    try {
      await waitUntil(() => existsSync(portFile) || child.exitCode !== null,
        'Chromium to open DevTools', 60000);
      if (child.exitCode !== null) throw new Error('Chromium ended at start: ' + errors);
      const [port, path] = readFileSync(portFile, 'utf8').trim().split('\n');
      const browser = new Browser(child, profile, await Connection.open(`ws://127.0.0.1:${port}${path}`));
      return browser;
    } catch (failure) {
      child.kill('SIGKILL');
      rmSync(profile, { recursive: true, force: true });
      throw failure;
    }
  }

  constructor(child, profile, connection) {
    this.child = child;
    this.profile = profile;
    this.connection = connection;
  }

  /// A new tab at a phone's size, with touch, recording its answers.
  async newPage() {
    const { targetId } = await this.connection.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.connection.send('Target.attachToTarget',
      { targetId, flatten: true });
    const page = new Page(this.connection, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Network.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
      { ...PHONE, mobile: true, screenWidth: PHONE.width, screenHeight: PHONE.height });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    try { await this.connection.send('Browser.close'); } catch { /* it may be gone already */ }
    this.connection.close();
    if (this.child.exitCode === null) {
      await Promise.race([new Promise((resolve) => this.child.once('exit', resolve)),
        new Promise((resolve) => setTimeout(resolve, 10000))]);
      if (this.child.exitCode === null) this.child.kill('SIGKILL');
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}
