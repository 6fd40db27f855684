#!/usr/bin/env node
// What a first start of the web game transfers: for each file of a web build folder, its size
// on disk and as sent, and the total. tivrel-server sends a file's stored ".gz" sibling to
// browsers (they all accept gzip), else the file as it is; a file sent as it is that gzip
// (level 9) would make smaller is marked "*" with that size: pack the folder
// (tools/pack-web-app.sh) to send it so.
// The build's files are those at the folder's top and in icons/ (a build may keep its work
// files in other folders), as tools/pack-web-app.sh counts them. The service worker fetches
// every one at the first start, so the total is what a first visit costs; a return visit
// transfers only the revalidations.
//
//   node bench/web/transfer_size.mjs [BUILD_FOLDER]   (default: build-web)
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { gzipSync } from 'node:zlib';

const TARGET_BYTES = 1000 * 1000;
const folder = process.argv[2] ?? 'build-web';
if (!existsSync(folder) || !statSync(folder).isDirectory()) {
  console.error(`transfer_size: ${folder} is not a folder (tools/build-web.sh makes build-web)`);
  process.exit(2);
}

function* buildFiles(dir, depth = 0) {
  if (!existsSync(dir)) return;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    if (entry.name.startsWith('.') || /\.(gz|md|tmp)$/.test(entry.name)) continue;
    const path = join(dir, entry.name);
    if (entry.isFile()) yield path;
    else if (entry.isDirectory() && depth === 0 && entry.name === 'icons') yield* buildFiles(path, 1);
  }
}

const rows = [...buildFiles(folder)].map((path) => {
  const raw = statSync(path).size;
  const stored = existsSync(`${path}.gz`);
  const sent = stored ? statSync(`${path}.gz`).size : raw;
  const gzipped = stored ? sent : gzipSync(readFileSync(path), { level: 9 }).length;
  return { name: relative(folder, path), raw, sent, unpacked: !stored && gzipped < raw ? gzipped : null };
}).sort((a, b) => b.sent - a.sent);

const kB = (bytes) => (bytes / 1000).toFixed(1).padStart(9);
const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, sent: sum.sent + row.sent }),
  { raw: 0, sent: 0 });
const width = Math.max(5, ...rows.map((row) => row.name.length));
console.log(`${'file'.padEnd(width)}     raw kB    sent kB  share`);
for (const row of rows) {
  const share = total.sent ? ((100 * row.sent) / total.sent).toFixed(1) : '0.0';
  const note = row.unpacked === null ? '' : `  * gzip would send ${kB(row.unpacked).trim()} kB`;
  console.log(`${row.name.padEnd(width)}  ${kB(row.raw)}  ${kB(row.sent)}  ${share.padStart(5)} %${note}`);
}
console.log(`${'total'.padEnd(width)}  ${kB(total.raw)}  ${kB(total.sent)}  100.0 %`);
console.log(`first start transfers ${(total.sent / 1000).toFixed(1)} kB ` +
  `(target under ${(TARGET_BYTES / 1000).toFixed(0)} kB gzipped: ` +
  `${total.sent < TARGET_BYTES ? 'met' : 'not met'})`);
