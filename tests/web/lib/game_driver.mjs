// Driving the web game through its test hook, window.tivrel.drive(line), with the bounds a
// journey needs: each case has its time (caseTime), each command its wait, and a command the
// page left unanswered stops the commands after it until the game is opened again. A failure
// is described by the last answers, the page's own dialogs and console, and a screenshot.
// Every suite and benchmark that plays the game drives it through this, and a new player
// reaches the main screen through signUp.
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
  /// Drives the game on `page`, served at `url`; screenshots go to the folder `out`. Without
  /// caseTime a command waits only for its own answer.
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

  /// Asks `line` (a wait of 0.1 s between) until the game's log has held `text`; returns the
  /// log lines read meanwhile.
  async untilLogged(text, tries = 100) {
    let log = '';
    for (let i = 0; i < tries && !log.includes(text); i++) {
      log += await this.ask('log');
      await this.ask('wait 0.1');
    }
    return log;
  }

  /// Waits until the sign-in buttons take clicks: the loader, shown while the service is
  /// reached, is gone.
  async waitForButtons() {
    await this.untilChanged('active Loader', 'true', 600);
    await this.expectAnswer('active Loader', 'false');
  }

  /// A new player signs up anonymously and reaches the main screen, whose rating request is
  /// still to come. `name` is typed into the name field, or, when a function, types it.
  async reachMainScreen(name) {
    await this.expectAnswer('until AnonymousSignInButton 60');
    await this.waitForButtons();
    await this.expectAnswer('click AnonymousSignInButton');
    await this.expectAnswer('frames 2');
    if (typeof name === 'function') await name();
    else await this.expectAnswer(`type ${name}`);
    await this.expectAnswer('click SaveUsernameButton');
    await this.expectAnswer('until NewGameButton 20');
  }

  /// Answers the rating request a new player's first main screen draws, a dialog of the game's
  /// own, with its first button.
  async answerRatingRequest() {
    await this.expectAnswer('until NativeDialogButton0 30');
    await this.expectAnswer('click NativeDialogButton0');
    await this.expectAnswer('frames 2');
  }

  /// A new player signs up as `name` (as reachMainScreen takes it) and reaches the main
  /// screen, the rating request answered and the first-visit help closed.
  async signUp(name) {
    await this.reachMainScreen(name);
    await this.answerRatingRequest();
    await this.expectAnswer('click InfoCloseButton');
  }

  /// Types `word` into board row `row`. Letters typed before the board takes them change
  /// nothing, so the first is typed until it shows.
  async typeWord(word, row) {
    const [first, ...rest] = [...word];
    for (let i = 0; i < 100 && (await this.ask(`text Cell_${row}_0`)) === ''; i++) {
      await this.expectAnswer(`type ${first}`);
      await this.expectAnswer('wait 0.1');
    }
    for (const letter of rest) await this.expectAnswer(`type ${letter}`);
  }

  /// Closes the shown popup, goes back to the main screen and waits for `shownThen` on it.
  async closePopupAndGoHome(shownThen) {
    await this.expectAnswer('click CloseButton');
    await this.expectAnswer('frames 2');
    await this.expectAnswer('click HomeButton');
    await this.expectAnswer(`until ${shownThen} 20`);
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
