// A real tivrel-server on 127.0.0.1 serving a web folder, on a data folder of its own.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitUntil } from './checks.mjs';

export class ServerProcess {
  /// Starts `program serve` on an ephemeral port (or `port`), serving `webFolder`.
  static async start(program, webFolder, { dataDir, port = 0, more = [] } = {}) {
    const data = dataDir ?? mkdtempSync(join(tmpdir(), 'tivrel-web-data-'));
    const log = join(data, 'server.log');
    const seen = existsSync(log) ? readFileSync(log, 'utf8').length : 0;
    const child = spawn(program, ['serve', '--listen', `127.0.0.1:${port}`, '--data-dir', data,
      '--web-dir', webFolder, ...more], { stdio: ['ignore', 'ignore', 'pipe'] });
    process.once('exit', () => child.kill('SIGKILL'));
    let errors = '';
    child.stderr.on('data', (chunk) => { errors += chunk; });
    let found = null;
    await waitUntil(() => {
      if (child.exitCode !== null) return true;
      const text = existsSync(log) ? readFileSync(log, 'utf8').slice(seen) : '';
      found = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(text);
      return found !== null;
    }, 'tivrel-server to listen', 60000);
    if (!found) throw new Error(`tivrel-server did not start: ${errors}`);
    return new ServerProcess(child, data, Number(found[1]), !dataDir);
  }

  constructor(child, dataDir, port, ownsData) {
    this.child = child;
    this.dataDir = dataDir;
    this.port = port;
    this.ownsData = ownsData;
    this.url = `http://127.0.0.1:${port}`;
  }

  /// Stops the process (SIGTERM) and waits for it to end; the data folder stays.
  async stop() {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return;
    const ended = new Promise((resolve) => this.child.once('exit', resolve));
    this.child.kill('SIGTERM');
    await ended;
  }

  /// Stops it and removes the data folder it made.
  async close() {
    await this.stop();
    if (this.ownsData) rmSync(this.dataDir, { recursive: true, force: true });
  }
}
