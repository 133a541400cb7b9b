// Measures the web build in headless chromium (WebGL 2 through SwiftShader, like the browser test) and
// writes its figures into docs/performance.md between the web-bench markers, beside the desktop's.
//
//   node tools/web_bench.mjs [--no-write]       (tools/web_build.sh first; RUNS=N start-ups, default 5)
//
// Download: every file of build/web/ compressed as tools/web_serve.mjs sends it (gzip -9; PNGs as they
// are). Start-up: from the navigation's start to the first frame of the main menu (?scene=1, as the
// desktop's start-up figure starts at the menu), a fresh browser profile each run, the median counting.
// Frame rate: frames the page drew over 10 s of a match played by the built-in player at 1280x720,
// counted on the page's own clock, and the longest gap between two of the browser's animation frames.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { start_server } from './web_serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(repo, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const web_dir = process.env.DEUCE_WEB_DIR || join(repo, 'build', 'web');
const runs = Number(process.env.RUNS || 5);
const write = !process.argv.includes('--no-write');
const size = { width: 1280, height: 720 };

function find_chromium() {
  if (process.env.DEUCE_CHROMIUM) return process.env.DEUCE_CHROMIUM;
  if (existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function download() {
  const files = {};
  let total = 0;
  for (const name of readdirSync(web_dir)) {
    const body = readFileSync(join(web_dir, name));
    const sent = name.endsWith('.png') ? body.length : gzipSync(body, { level: 9 }).length;
    files[name] = { raw: body.length, sent };
    total += sent;
  }
  return { files, total };
}

async function with_page(url, body) {
  const profile = mkdtempSync(join(tmpdir(), 'deuce-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: find_chromium(), headless: true, args, viewport: size, deviceScaleFactor: 1,
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    return await body(page);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const probe = (page) => page.evaluate(() => {
  if (!window.Module || !Module.deuceEngine) return { scene: -1, frames: 0 };
  Module.deuceAnswer = Module.deuceAnswer || Module._deuce_probe_answer();
  return JSON.parse(Module.ccall('deuce_probe_engine', 'string', ['number', 'number'],
                                 [Module.deuceEngine, Module.deuceAnswer]));
});

async function wait_for(page, check, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await check()) return;
    await page.waitForTimeout(20);
  }
  throw new Error(`gave up after ${seconds} s`);
}

// Milliseconds from the navigation's start to the first menu frame on the canvas.
async function startup(url) {
  return with_page(url + '?scene=1', async (page) => {
    await page.evaluate(() => {});
    await wait_for(page, () => page.evaluate(() => window.deuceFirstFrameAt !== undefined), 60);
    return page.evaluate(() => window.deuceFirstFrameAt);
  });
}

async function match_fps(url) {
  return with_page(url + '?autoplay=1&seed=3&skill=1', async (page) => {
    await wait_for(page, async () => (await probe(page)).scene === 2, 60);
    await page.waitForTimeout(5000);  // the opening call and the first serve
    // Frames drawn on the canvas (the built-in player's match may take several game steps a frame),
    // counted on the page's own clock, with the longest gap between two animation frames.
    return page.evaluate((ms) => new Promise((done) => {
      const a = Module.deuceFramesDrawn || 0;
      const t0 = performance.now();
      let last = t0, longest = 0;
      const tick = (now) => {
        longest = Math.max(longest, now - last);
        last = now;
        if (now - t0 < ms) return requestAnimationFrame(tick);
        done({ fps: ((Module.deuceFramesDrawn || 0) - a) / ((now - t0) / 1000), longest_ms: longest });
      };
      requestAnimationFrame(tick);
    }), 10000);
  });
}

const median = (values) => {
  const v = [...values].sort((x, y) => x - y);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';

// A figure of the desktop table above, by the start of its row; '—' when it is not there.
function desktop(text, row) {
  const line = text.split('\n').find((l) => l.startsWith('| ' + row));
  return line ? line.split('|')[3].trim() : '—';
}

const { server, url } = await start_server(web_dir, 0);
try {
  const d = download();
  const starts = [];
  for (let i = 0; i < runs; ++i) starts.push(await startup(url));
  const { fps, longest_ms } = await match_fps(url);
  const start_ms = median(starts);
  const version = execFileSync(find_chromium(), ['--version'], { encoding: 'utf8' }).trim();
  console.log(`WEB_DOWNLOAD total_bytes=${d.total} ` +
              Object.entries(d.files).map(([n, f]) => `${n}=${f.sent}/${f.raw}`).join(' '));
  console.log(`WEB_STARTUP first_menu_frame_ms=${start_ms.toFixed(0)} runs=${starts.map((s) => s.toFixed(0)).join(',')}`);
  console.log(`WEB_MATCH fps=${fps.toFixed(1)} longest_frame_ms=${longest_ms.toFixed(1)} size=${size.width}x${size.height}`);

  if (write) {
    const doc_path = join(repo, 'docs', 'performance.md');
    const doc = readFileSync(doc_path, 'utf8');
    const yes = (ok) => (ok ? 'yes' : '**no**');
    const part = (n) => (d.files[n] ? mb(d.files[n].sent) : '—');
    const table = [
      '<!-- web-bench:begin -->',
      `Measured on ${new Date().toISOString().slice(0, 10)} by \`node tools/web_bench.mjs\` on ${cpus().length} cores, ` +
        `load average ${loadavg()[0].toFixed(2)}, ${version}, headless, WebGL 2 through SwiftShader (no graphics chip).`,
      '',
      '| figure | target | web | desktop | met? |',
      '| --- | --- | --- | --- | --- |',
      `| download of the page (wasm, data, js, page; gzip as served) | under 8 MB | ${mb(d.total)} ` +
        `(wasm ${part('deuce.wasm')}, data ${part('deuce.data')}, js ${part('deuce.js')}) | ` +
        `${desktop(doc, 'release build with its generated assets')} unpacked | ${yes(d.total < 8e6)} |`,
      `| navigation to the first main-menu frame | under 3 s | ${(start_ms / 1000).toFixed(2)} s (median of ${runs}; ` +
        `from 127.0.0.1, so no network time) | ${desktop(doc, 'start-up to the first main-menu frame')} | ` +
        `${yes(start_ms < 3000)} |`,
      `| match at 1280×720, built-in player | 60 fps | ${fps.toFixed(1)} fps (frames drawn over 10 s; longest frame ${longest_ms.toFixed(0)} ms) | ` +
        `${desktop(doc, 'match scene off screen, 1280×720, llvmpipe')} | ${yes(fps >= 57)} |`,
      '<!-- web-bench:end -->',
    ].join('\n');
    const begin = doc.indexOf('<!-- web-bench:begin -->');
    const end = doc.indexOf('<!-- web-bench:end -->');
    let out;
    if (begin >= 0 && end > begin) {
      out = doc.slice(0, begin) + table + doc.slice(end + '<!-- web-bench:end -->'.length);
    } else {
      const anchor = doc.indexOf('## How each figure is measured');
      const section = '### The web build\n\n' + table + '\n\n';
      out = anchor >= 0 ? doc.slice(0, anchor) + section + doc.slice(anchor) : doc + '\n' + section;
    }
    writeFileSync(doc_path, out);
    console.log(`wrote ${doc_path}`);
  }
} finally {
  server.close();
}
