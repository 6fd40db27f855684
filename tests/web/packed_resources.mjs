// What the web build packs into tivrel.data, read back through the loader's own file list: the
// scenes are the repository's scenes without their layout whitespace (the same JSON value,
// nothing else changed), and each font holds exactly the letters the game can show: every
// letter of the scenes, words and game code, ASCII, the Hebrew letters, points and
// punctuation, and nothing more. Skipped (77) when there is no web build.
// usage: node packed_resources.mjs --repo REPOSITORY [--web BUILD_FOLDER] (other options unused)
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { options, runCases, skip } from './lib/checks.mjs';

const { repo, web = join(repo, 'build-web') } = options();
const loader = join(web, 'tivrel.js');
const data = join(web, 'tivrel.data');
if (!existsSync(loader) || !existsSync(data)) skip(`no web build in ${web} (tools/build-web.sh makes it)`);

// The packed files by name, as the loader finds them in tivrel.data.
function packedFiles() {
  const listing = /loadPackage\((\{"files":.*?\})\)/s.exec(readFileSync(loader, 'utf8'));
  assert.ok(listing, 'the loader lists no packed files');
  const packed = readFileSync(data);
  const files = new Map();
  for (const file of JSON.parse(listing[1]).files) {
    files.set(file.filename, packed.subarray(file.start, file.end));
  }
  return files;
}

// The characters a TrueType font maps, from its cmap's Unicode subtable (format 4 or 12).
function mappedCharacters(font) {
  const tables = new Map();
  for (let i = 0, count = font.readUInt16BE(4); i < count; ++i) {
    const entry = 12 + 16 * i;
    tables.set(font.toString('latin1', entry, entry + 4), font.readUInt32BE(entry + 8));
  }
  const cmap = tables.get('cmap');
  assert.ok(cmap !== undefined, 'the font has no cmap');
  const found = new Set();
  for (let i = 0, count = font.readUInt16BE(cmap + 2); i < count; ++i) {
    const table = cmap + font.readUInt32BE(cmap + 4 + 8 * i + 4);
    const format = font.readUInt16BE(table);
    if (format === 4) {
      const segments = font.readUInt16BE(table + 6) / 2;
      const ends = table + 14;
      const starts = ends + 2 * segments + 2;
      const deltas = starts + 2 * segments;
      const offsets = deltas + 2 * segments;
      for (let s = 0; s < segments; ++s) {
        const first = font.readUInt16BE(starts + 2 * s);
        const last = font.readUInt16BE(ends + 2 * s);
        const offset = font.readUInt16BE(offsets + 2 * s);
        for (let code = first; code <= last && code !== 0xffff; ++code) {
          const glyph = offset === 0 ? 1
            : font.readUInt16BE(offsets + 2 * s + offset + 2 * (code - first));
          if (glyph !== 0) found.add(code);
        }
      }
    } else if (format === 12) {
      for (let g = 0, groups = font.readUInt32BE(table + 12); g < groups; ++g) {
        const group = table + 16 + 12 * g;
        for (let code = font.readUInt32BE(group); code <= font.readUInt32BE(group + 4); ++code) {
          found.add(code);
        }
      }
    }
  }
  return found;
}

const files = packedFiles();
const scenesFolder = join(repo, 'resources', 'Scenes');
const scenes = readdirSync(scenesFolder).filter((name) => name.endsWith('.json')).sort();

// The letters the game shows: those of its texts, and those a player can type or be named with.
const texts = [
  ...scenes.map((name) => join(scenesFolder, name)),
  ...readdirSync(join(repo, 'resources', 'Words')).map((name) => join(repo, 'resources', 'Words', name)),
  ...readdirSync(join(repo, 'Scripts')).filter((name) => /\.(cpp|h)$/.test(name))
    .map((name) => join(repo, 'Scripts', name)),
].map((path) => readFileSync(path, 'utf8')).join('');
const used = new Set([...texts].map((letter) => letter.codePointAt(0)).filter((code) => code >= 0x20));
const ranges = [[0x20, 0x7e], [0x5b0, 0x5f4], [0x2010, 0x2027], [0x20aa, 0x20aa]];
const shown = (code) => used.has(code) || ranges.some(([first, last]) => code >= first && code <= last);
const hex = (code) => `U+${code.toString(16).toUpperCase().padStart(4, '0')}`;

const cases = [
  ...scenes.map((name) => ({
    name: `${name} is packed as compact JSON of the same value`,
    run() {
      const packed = files.get(`/resources/Scenes/${name}`);
      assert.ok(packed, `${name} is not packed`);
      const source = JSON.parse(readFileSync(join(scenesFolder, name), 'utf8'));
      const text = packed.toString('utf8');
      assert.deepEqual(JSON.parse(text), source);
      const outsideStrings = text.replace(/"(?:[^"\\]|\\.)*"/g, '""');
      assert.doesNotMatch(outsideStrings, /\s/, 'layout whitespace is packed');
    },
  })),
  ...['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'].map((name) => ({
    name: `${name} holds the letters the game shows and no others`,
    run() {
      const font = files.get(`/resources/Fonts/${name}`);
      assert.ok(font, `${name} is not packed`);
      const mapped = mappedCharacters(font);
      const missing = [...used].filter((code) => !mapped.has(code) && code !== 0xfeff);
      assert.deepEqual(missing.map(hex), [], 'letters of the game that the font lacks');
      const extra = [...mapped].filter((code) => !shown(code));
      assert.deepEqual(extra.map(hex), [], 'letters the game never shows');
      for (const code of [0x5d0, 0x5ea, 0x30, 0x41, 0x20aa]) assert.ok(mapped.has(code), hex(code));
    },
  })),
];

process.exit((await runCases('packed resources', cases)) ? 1 : 0);
