// Driving the web game through its test hook, window.tivrel.drive(line), with the bounds a
// journey needs: each case has its time (caseTime), each command its wait, and a command the
// page left unanswered stops the commands after it until the game is opened again. A failure
// is described by the last answers, the page's own dialogs and console, and a screenshot.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { decodePng } from './png.mjs';

// Every command has an answer within this, beyond the seconds an `until` is given.
const ANSWER_WAIT_MS = 15000;
const LOAD_WAIT_MS = 60000;

// The seconds an `until NAME [S]` may wait in the page.
const untilSeconds = (line) => {
  const match = /^until\s+\S.*?(?:\s+(\d+(?:\.\d+)?))?$/.exec(line.trim());
  return match ? Number(match[1] ?? 10) : 0;
};

export class GameDriver {
  /// Drives the game on `page`, served at `url`; screenshots go to the folder `out`.
  constructor(page, url, out) {
    this.page = page;
    this.url = url;
    this.out = out;
    this.deadline = Infinity;
    this.answers = [];
    this.stuckAt = null;
  }

  /// A case's body bounded by its time in seconds.
  caseTime(seconds, body) {
    return async () => {
      this.deadline = Date.now() + seconds * 1000;
      await body();
    };
  }

  /// The hook's answer to a line, without the line end that closes it.
  async ask(line) {
    if (this.stuckAt !== null) throw new Error(`not sent: the page left "${this.stuckAt}" unanswered`);
    const left = this.deadline - Date.now();
    if (left <= 0) throw new Error(`the case ran out of time before "${line}"`);
    const wait = Math.min(untilSeconds(line) * 1000 + ANSWER_WAIT_MS, left);
    let answer;
    try {
      answer = (await this.page.evaluate(`window.tivrel.drive(${JSON.stringify(line)})`, wait))
        .replace(/\n$/, '');
    } catch (failure) {
      if (/no answer within/.test(failure.message)) this.stuckAt = line;
      throw new Error(`"${line}" had no answer: ${failure.message}`);
    }
    this.answers = [...this.answers, `${line} => ${JSON.stringify(answer)}`].slice(-8);
    return answer;
  }

  async expectAnswer(line, answer = 'ok') {
    assert.equal(await this.ask(line), answer, line);
  }

  /// Asks `line` (a wait of 0.1 s between) until it answers something other than `than`.
  async untilChanged(line, than, tries = 300) {
    for (let i = 0; i < tries && (await this.ask(line)) === than; i++) await this.ask('wait 0.1');
  }

  /// Opens (or reloads) the game and waits until its hook is there and its start screen gone.
  async open() {
    this.stuckAt = null;
    await this.page.goto(`${this.url}/`);
    await this.page.waitFor(
      "typeof window.tivrel?.drive === 'function' && !document.getElementById('status')",
      'the game to start', Math.min(LOAD_WAIT_MS, this.deadline - Date.now()));
  }

  /// Saves what the page shows as `name`.png and returns it decoded.
  async screenshot(name) {
    return decodePng(await this.page.screenshot(join(this.out, `${name}.png`)));
  }

  /// What a failed case leaves to read.
  async describeFailure(name) {
    const file = join(this.out, `failed-${name.replace(/[^a-z0-9]+/gi, '-').toLowerCase()}.png`);
    const shot = await this.page.screenshot(file, 5000).then(() => file, (failure) => failure.message);
    return [
      'last answers:', ...this.answers.map((line) => `  ${line}`),
      'dialogs:', ...this.page.dialogs.map(({ type, message }) => `  ${type}: ${JSON.stringify(message)}`),
      'console:', ...this.page.consoleLines.slice(-8).map((line) => `  ${line}`),
      `screenshot: ${shot}`,
    ].join('\n');
  }
}
