// What every browser suite shares: its exit codes (77 tells CTest the suite was skipped),
// node's own WebSocket (node 20 has it behind a flag), generous waits, and a table runner
// that runs each case, reports it, and fails the suite when any case failed.
import { spawnSync } from 'node:child_process';

export const SKIPPED = 77;

/// Ends the suite as skipped, saying why.
export function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIPPED);
}

/// Runs this script again with node's WebSocket switched on when this node keeps it behind a
/// flag; returns only when WebSocket is there.
export function needWebSocket() {
  if (typeof WebSocket === 'function') return;
  if (process.execArgv.includes('--experimental-websocket')) skip('this node has no WebSocket');
  const again = spawnSync(process.execPath,
    ['--experimental-websocket', ...process.execArgv, ...process.argv.slice(1)], { stdio: 'inherit' });
  process.exit(again.status ?? 1);
}

/// The named command-line options ("--name value") of the script.
export function options() {
  const found = {};
  const args = process.argv.slice(2);
  for (let i = 0; i + 1 < args.length; i += 2) {
    if (!args[i].startsWith('--')) throw new Error(`unexpected argument ${args[i]}`);
    found[args[i].slice(2)] = args[i + 1];
  }
  return found;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// Waits until check() is true (it may be async); throws, naming `what`, after timeoutMs.
export async function waitUntil(check, what, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what} after ${timeoutMs / 1000} s`);
    await sleep(50);
  }
}

/// Runs the cases in order ({name, run}); a case's failure is reported, with what
/// describe(name, failure) adds when given (it may be async), and the next runs. Returns the
/// number that failed.
export async function runCases(suite, cases, describe = undefined) {
  const indent = (text) => String(text).split('\n').join('\n     ');
  let failed = 0;
  for (const { name, run } of cases) {
    try {
      await run();
      console.log(`ok   ${suite}: ${name}`);
    } catch (failure) {
      failed += 1;
      console.log(`FAIL ${suite}: ${name}\n     ${indent(failure.stack ?? failure)}`);
      if (describe) {
        try {
          console.log(`     ${indent(await describe(name, failure))}`);
        } catch (more) {
          console.log(`     (nothing more: ${more.message})`);
        }
      }
    }
  }
  console.log(`${suite}: ${cases.length - failed} of ${cases.length} passed`);
  return failed;
}
