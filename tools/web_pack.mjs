// Puts the web build's served folder together (web/build.cmake runs it after each link):
//   node tools/web_pack.mjs STAGE OUT PAGE_FILE... ICON...
// STAGE holds emcc's deuce.js, deuce.wasm and deuce.data; the page files are web/'s index.html,
// page.js, page.css, sw.js and manifest.webmanifest; the icons are PNGs.
//
// Every file but the page, its service worker and its app manifest gets its content's hash in its
// name (deuce.3f9a1c2b7e.wasm), so a server can let browsers keep it for good and an update never
// mixes old and new files. The page names them through a table it carries. Each text or binary
// file has a Brotli (.br) and a gzip (.gz) copy beside it for a server that sends them as they are.
// OUT is left holding only this build's files.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [stage, out, ...sources] = process.argv.slice(2);
if (!stage || !out || sources.length === 0) {
  console.error('usage: node tools/web_pack.mjs STAGE OUT PAGE_FILE... ICON...');
  process.exit(2);
}

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 10);
const hashed_name = (name, bytes) => {
  const ext = extname(name);
  return `${basename(name, ext)}.${hash(bytes)}${ext}`;
};
const by_name = new Map(sources.map((s) => [basename(s), s]));
const source = (name) => {
  const path = by_name.get(name);
  if (!path) throw new Error(`web_pack: ${name} was not given`);
  return readFileSync(path);
};

const written = new Map();  // served name -> bytes
const names = {};           // plain name -> served name
function add_hashed(name, bytes) {
  names[name] = hashed_name(name, bytes);
  written.set(names[name], bytes);
}

for (const name of ['deuce.js', 'deuce.wasm', 'deuce.data']) add_hashed(name, readFileSync(join(stage, name)));
add_hashed('page.js', source('page.js'));
add_hashed('page.css', source('page.css'));
for (const path of sources.filter((s) => s.endsWith('.png'))) add_hashed(basename(path), readFileSync(path));

const manifest = JSON.parse(source('manifest.webmanifest').toString());
for (const icon of manifest.icons) {
  if (!names[icon.src]) throw new Error(`web_pack: the app manifest names ${icon.src}, which was not given`);
  icon.src = names[icon.src];
}
const manifest_bytes = Buffer.from(JSON.stringify(manifest, null, 2) + '\n');
written.set('manifest.webmanifest', manifest_bytes);

// The page: its own files by their served names, and the table the game's loader asks.
let page = source('index.html').toString();
for (const name of ['page.css', 'page.js', 'deuce.js', 'icon.png']) {
  const before = page;
  page = page.replaceAll(`"${name}"`, `"${names[name]}"`);
  if (page === before) throw new Error(`web_pack: index.html does not name "${name}"`);
}
const table = `<script>var deuceFiles = ${JSON.stringify(names)};</script>`;
if (!page.includes('<!-- deuce-files -->')) throw new Error('web_pack: index.html has no <!-- deuce-files --> mark');
page = page.replace('<!-- deuce-files -->', table);
const page_bytes = Buffer.from(page);
written.set('index.html', page_bytes);

// The service worker keeps exactly this build: its version is the hash of everything it keeps.
const kept = ['./', ...[...written.keys()].filter((n) => n !== 'index.html').sort()];
const version = hash(Buffer.from(kept.join('\n') + hash(page_bytes)));
let worker = source('sw.js').toString();
if (!worker.includes('/* deuce-version */') || !worker.includes('/* deuce-files */'))
  throw new Error('web_pack: sw.js lacks its version or file marks');
worker = worker.replace("'/* deuce-version */'", JSON.stringify(version))
               .replace("[/* deuce-files */]", JSON.stringify(kept));
written.set('sw.js', Buffer.from(worker));

mkdirSync(out, { recursive: true });
const keep = new Set();
for (const [name, bytes] of written) {
  writeFileSync(join(out, name), bytes);
  keep.add(name);
  // Pictures are compressed already.
  if (name.endsWith('.png')) continue;
  writeFileSync(join(out, name + '.br'), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  writeFileSync(join(out, name + '.gz'), gzipSync(bytes, { level: 9 }));
  keep.add(name + '.br');
  keep.add(name + '.gz');
}
for (const name of readdirSync(out)) if (!keep.has(name)) rmSync(join(out, name), { recursive: true, force: true });
console.log(`web_pack: ${written.size} files, version ${version}`);
