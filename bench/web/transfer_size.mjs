#!/usr/bin/env node
// What a first start of the web game transfers: for each file of a web build folder, its size
// on disk and as sent, and the total. tivrel-server sends a file's stored ".gz" sibling to
// browsers (they all accept gzip), else the file as it is; a file sent as it is that gzip
// (level 9) would make smaller is marked "*" with that size: pack the folder
// (tools/pack-web-app.sh) to send it so. The "brotli" column is what Brotli (quality 11) would
// send instead, for comparison: the server sends gzip.
// The build's files are those at the folder's top and in icons/ (a build may keep its work
// files in other folders), as tools/pack-web-app.sh counts them. The service worker fetches
// every one at the first start, so the total is what a first visit costs; a return visit
// transfers only the revalidations.
// A second table splits the packed resources (tivrel.data) by folder, from the file list in
// the loader: each part's size and its size gzipped on its own (the package is compressed as
// a whole, so the parts add up to about the file's own).
//
//   node bench/web/transfer_size.mjs [BUILD_FOLDER]   (default: build-web)
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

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

const brotli = (bytes) => brotliCompressSync(bytes, {
  params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
}).length;

const rows = [...buildFiles(folder)].map((path) => {
  const content = readFileSync(path);
  const raw = content.length;
  const stored = existsSync(`${path}.gz`);
  const sent = stored ? statSync(`${path}.gz`).size : raw;
  const gzipped = stored ? sent : gzipSync(content, { level: 9 }).length;
  return {
    name: relative(folder, path), raw, sent, brotli: Math.min(raw, brotli(content)),
    unpacked: !stored && gzipped < raw ? gzipped : null,
  };
}).sort((a, b) => b.sent - a.sent);

const kB = (bytes) => (bytes / 1000).toFixed(1).padStart(9);
const sum = (list, key) => list.reduce((total, row) => total + row[key], 0);
const total = { raw: sum(rows, 'raw'), sent: sum(rows, 'sent'), brotli: sum(rows, 'brotli') };
const width = Math.max(5, ...rows.map((row) => row.name.length));
console.log(`${'file'.padEnd(width)}     raw kB    sent kB  brotli kB  share`);
for (const row of rows) {
  const share = total.sent ? ((100 * row.sent) / total.sent).toFixed(1) : '0.0';
  const note = row.unpacked === null ? '' : `  * gzip would send ${kB(row.unpacked).trim()} kB`;
  console.log(`${row.name.padEnd(width)}  ${kB(row.raw)}  ${kB(row.sent)}  ${kB(row.brotli)}  ` +
    `${share.padStart(5)} %${note}`);
}
console.log(`${'total'.padEnd(width)}  ${kB(total.raw)}  ${kB(total.sent)}  ${kB(total.brotli)}  100.0 %`);
console.log(`first start transfers ${(total.sent / 1000).toFixed(1)} kB ` +
  `(target under ${(TARGET_BYTES / 1000).toFixed(0)} kB gzipped: ` +
  `${total.sent < TARGET_BYTES ? 'met' : 'not met'}; ${(total.brotli / 1000).toFixed(1)} kB with Brotli)`);

// The packed resources by folder: the loader names each file's place in tivrel.data.
const loader = join(folder, 'tivrel.js');
const data = join(folder, 'tivrel.data');
const listing = existsSync(loader) && existsSync(data)
  ? /loadPackage\((\{"files":.*?\})\)/s.exec(readFileSync(loader, 'utf8')) : null;
if (listing) {
  const packed = readFileSync(data);
  const parts = new Map();
  for (const file of JSON.parse(listing[1]).files) {
    const part = file.filename.split('/').slice(0, 3).join('/');
    parts.set(part, [...(parts.get(part) ?? []), packed.subarray(file.start, file.end)]);
  }
  const partRows = [...parts].map(([name, pieces]) => {
    const bytes = Buffer.concat(pieces);
    return { name, files: pieces.length, raw: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
  }).sort((a, b) => b.gzipped - a.gzipped);
  const partWidth = Math.max(4, ...partRows.map((row) => row.name.length));
  console.log(`\n${'tivrel.data part'.padEnd(partWidth)}  files     raw kB   gzip kB`);
  for (const row of partRows) {
    console.log(`${row.name.padEnd(partWidth)}  ${String(row.files).padStart(5)}  ${kB(row.raw)}  ${kB(row.gzipped)}`);
  }
}
