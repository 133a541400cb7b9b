// Measures the web build in headless chromium (WebGL 2 through SwiftShader, like the browser test) and
// writes its figures into docs/performance.md between the web-bench markers, beside the desktop's.
//
//   node tools/web_bench.mjs [--no-write]       (tools/web_build.sh first; RUNS=N start-ups, default 5)
//   taskset -c 0-3 node tools/web_bench.mjs     the figures of record: four cores
//
// Download: every file of build/web/ as tools/web_serve.mjs sends it, once with gzip and once with
// Brotli (their .gz and .br copies; pictures as they are). Start-up: from the navigation's start to
// the first frame of the main menu (?scene=1, as the desktop's start-up figure starts at the menu), a
// fresh browser profile each run, the median counting; once more over a link held to 1.6 Mbps with
// 150 ms of latency (the browser's own network emulation). Second visit: the bytes the server sends
// for a reload once the service worker holds the page. Frame rate: frames the page drew and game
// steps it ran over 10 s of a match played by the built-in player, at 390x844 with a pixel ratio of
// 3 (a phone) and at 1280x720 with 1, counted on the page's own clock, with the longest gap between
// two of the browser's animation frames, the drawing buffer's pixel ratio and the 3D view's share of it at the end.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { start_server } from './web_serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(repo, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const web_dir = process.env.DEUCE_WEB_DIR || join(repo, 'build', 'web');
const runs = Number(process.env.RUNS || 5);
const write = !process.argv.includes('--no-write');
const desktop_size = { width: 1280, height: 720, ratio: 1 };
const phone_size = { width: 390, height: 844, ratio: 3 };
const slow_link = { latency: 150, bits_per_second: 1.6e6 };

function find_chromium() {
  if (process.env.DEUCE_CHROMIUM) return process.env.DEUCE_CHROMIUM;
  if (existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Bytes of each served file with gzip and with Brotli (the copies tools/web_pack.mjs wrote).
function download() {
  const files = {};
  const total = { gzip: 0, br: 0 };
  for (const name of readdirSync(web_dir)) {
    if (/\.(br|gz)$/.test(name)) continue;
    const raw = readFileSync(join(web_dir, name)).length;
    const copy = (ext) => (existsSync(join(web_dir, name + ext)) ? readFileSync(join(web_dir, name + ext)).length : raw);
    files[name] = { raw, gzip: copy('.gz'), br: copy('.br') };
    total.gzip += files[name].gzip;
    total.br += files[name].br;
  }
  return { files, total };
}

async function with_page(url, size, body, before_goto) {
  const profile = mkdtempSync(join(tmpdir(), 'deuce-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: find_chromium(), headless: true, args,
    viewport: { width: size.width, height: size.height }, deviceScaleFactor: size.ratio,
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    if (before_goto) await before_goto(context, page);
    await page.goto(url);
    return await body(page, context);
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

const menu_frame = async (page) => {
  await wait_for(page, () => page.evaluate(() => window.deuceFirstFrameAt !== undefined), 120);
  return page.evaluate(() => window.deuceFirstFrameAt);
};

// Milliseconds from the navigation's start to the first menu frame on the canvas; over a slow link
// when one is given.
async function startup(url, link) {
  return with_page(url + '?scene=1', desktop_size, menu_frame, link && (async (context, page) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: link.latency, downloadThroughput: link.bits_per_second / 8,
      uploadThroughput: link.bits_per_second / 8,
    });
  }));
}

// Bytes sent for a reload once the service worker keeps the page.
async function second_visit(url, sent) {
  return with_page(url, desktop_size, async (page) => {
    await menu_frame(page);
    await wait_for(page, () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && r.active.state === 'activated');
    }), 60);
    const before = sent.bytes;
    await page.reload();
    await menu_frame(page);
    await page.waitForTimeout(2000);  // the worker's own update check
    return sent.bytes - before;
  });
}

async function match_fps(url, size) {
  return with_page(url + '?autoplay=1&seed=3&skill=1', size, async (page) => {
    await wait_for(page, async () => (await probe(page)).scene === 2, 60);
    await page.waitForTimeout(5000);  // the opening call, the first serve, the buffer's ratio settling
    // Frames drawn on the canvas and game steps run, counted on the page's own clock, with the
    // longest gap between two animation frames.
    return page.evaluate((ms) => new Promise((done) => {
      const a = Module.deuceFramesDrawn || 0;
      const steps = Module.deuceSteps || 0;
      const t0 = performance.now();
      let last = t0, longest = 0;
      const tick = (now) => {
        longest = Math.max(longest, now - last);
        last = now;
        if (now - t0 < ms) return requestAnimationFrame(tick);
        const seconds = (now - t0) / 1000;
        const canvas = document.getElementById('canvas');
        done({ fps: ((Module.deuceFramesDrawn || 0) - a) / seconds, steps: ((Module.deuceSteps || 0) - steps) / seconds,
               longest_ms: longest, ratio: Module.deucePixelRatio, view: Module.deuceViewScale,
               buffer: `${canvas.width}x${canvas.height}` });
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

const { server, url, sent } = await start_server(web_dir, 0);
try {
  const d = download();
  const starts = [];
  for (let i = 0; i < runs; ++i) starts.push(await startup(url));
  const slow_ms = await startup(url, slow_link);
  const again = await second_visit(url, sent);
  const phone = await match_fps(url, phone_size);
  const wide = await match_fps(url, desktop_size);
  const start_ms = median(starts);
  const version = execFileSync(find_chromium(), ['--version'], { encoding: 'utf8' }).trim();
  const cores = process.env.DEUCE_BENCH_CORES || `${cpus().length}`;
  console.log(`WEB_DOWNLOAD gzip_bytes=${d.total.gzip} br_bytes=${d.total.br} ` +
              Object.entries(d.files).map(([n, f]) => `${n}=${f.gzip}/${f.br}/${f.raw}`).join(' '));
  console.log(`WEB_STARTUP first_menu_frame_ms=${start_ms.toFixed(0)} runs=${starts.map((s) => s.toFixed(0)).join(',')} ` +
              `slow_link_ms=${slow_ms.toFixed(0)}`);
  console.log(`WEB_SECOND_VISIT bytes=${again}`);
  for (const [name, m, size] of [['phone', phone, phone_size], ['wide', wide, desktop_size]])
    console.log(`WEB_MATCH ${name} fps=${m.fps.toFixed(1)} steps=${m.steps.toFixed(1)} longest_frame_ms=${m.longest_ms.toFixed(1)} ` +
                `size=${size.width}x${size.height}@${size.ratio} buffer=${m.buffer} ratio=${m.ratio} view=${m.view}`);

  if (write) {
    const doc_path = join(repo, 'docs', 'performance.md');
    const doc = readFileSync(doc_path, 'utf8');
    const yes = (ok) => (ok ? 'yes' : '**no**');
    // The game's own files by their kind (deuce.<hash>.wasm).
    const part = (ext, kind) => {
      const f = Object.entries(d.files).find(([name]) => new RegExp(`^deuce\\.[0-9a-f]{10}\\.${ext}$`).test(name));
      return f ? mb(f[1][kind]) : '—';
    };
    const match_row = (label, m, size) =>
      `| match at ${size.width}×${size.height}, pixel ratio ${size.ratio}, built-in player | 60 fps, 60 steps/s | ` +
      `${m.fps.toFixed(1)} fps, ${m.steps.toFixed(1)} steps/s (over 10 s; longest frame ${m.longest_ms.toFixed(0)} ms; ` +
      `buffer ${m.buffer}, ratio ${Number(m.ratio).toFixed(2)}, 3D view at ${Number(m.view).toFixed(2)} of it) | ${label} | ${yes(m.steps >= 59 && m.fps >= 57)} |`;
    const table = [
      '<!-- web-bench:begin -->',
      `Measured on ${new Date().toISOString().slice(0, 10)} by \`node tools/web_bench.mjs\` on ${cores} cores, ` +
        `load average ${loadavg()[0].toFixed(2)}, ${version}, headless, WebGL 2 through SwiftShader (no graphics chip).`,
      '',
      '| figure | target | web | desktop | met? |',
      '| --- | --- | --- | --- | --- |',
      `| download of the page, gzip (wasm, data, js, page, icons) | under 2.5 MB | ${mb(d.total.gzip)} ` +
        `(wasm ${part('wasm', 'gzip')}, data ${part('data', 'gzip')}, js ${part('js', 'gzip')}) | ` +
        `${desktop(doc, 'release build with its generated assets')} unpacked | ${yes(d.total.gzip < 2.5e6)} |`,
      `| download of the page, Brotli | under 2.5 MB | ${mb(d.total.br)} (wasm ${part('wasm', 'br')}, data ${part('data', 'br')}, js ${part('js', 'br')}) | — | ${yes(d.total.br < 2.5e6)} |`,
      `| navigation to the first main-menu frame | under 3 s | ${(start_ms / 1000).toFixed(2)} s (median of ${runs}; ` +
        `from 127.0.0.1, so no network time) | ${desktop(doc, 'start-up to the first main-menu frame')} | ` +
        `${yes(start_ms < 3000)} |`,
      `| the same over a 1.6 Mbps link with 150 ms latency, first visit | under 15 s | ${(slow_ms / 1000).toFixed(1)} s | — | ` +
        `${yes(slow_ms < 15000)} |`,
      `| second visit (a reload with the page kept by its service worker) | under 50 KB | ${(again / 1000).toFixed(1)} KB sent | — | ` +
        `${yes(again < 50000)} |`,
      match_row('—', phone, phone_size),
      match_row(desktop(doc, 'match scene off screen, 1280×720'), wide, desktop_size),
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
