// A picture of the page's main menu in headless chromium (WebGL 2 through SwiftShader), for checking
// a build or a server from outside:
//
//   node tools/web_screenshot.mjs [URL] [OUT.png] [WxH]
//
// Without a URL it serves build/web/ itself. It waits for the menu's first frame (a plain
// `chromium --screenshot` takes its picture at the page's load event, while the data still loads),
// then a second for the menu to settle, and prints the picture's size and its number of colours.
// tools/web_screenshot.sh installs what it needs first.
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { start_server } from './web_serve.mjs';
import { count_colours } from '../tests/web/png.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(join(repo, 'tests', 'web', 'package.json'))('playwright-core');
const [given_url, out = 'web_menu.png', size = '1280x720'] = process.argv.slice(2);
const m = /^(\d{2,5})x(\d{2,5})$/.exec(size);
if (!m) {
  console.error(`web_screenshot: bad size '${size}' (WIDTHxHEIGHT, such as 1280x720)`);
  process.exit(2);
}
const viewport = { width: Number(m[1]), height: Number(m[2]) };
const browser_path = process.env.DEUCE_CHROMIUM ||
  ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find((p) => existsSync(p));
if (!browser_path) {
  console.error('web_screenshot: no chromium (apt-get install chromium)');
  process.exit(2);
}

let server = null;
let url = given_url;
if (!url) {
  const web_dir = join(repo, 'build', 'web');
  if (!existsSync(join(web_dir, 'index.html'))) {
    console.error(`web_screenshot: no web build in ${web_dir} (./play --web or tools/web_build.sh)`);
    process.exit(2);
  }
  ({ server, url } = await start_server(web_dir, 0));
}
const profile = mkdtempSync(join(tmpdir(), 'deuce-shot-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: browser_path, headless: true, viewport,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'],
});
let status = 0;
try {
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(url);
  const menu_seen = () => page.evaluate(() => {
    if (!window.Module || !Module.deuceEngine || window.deuceFirstFrameAt === undefined) return false;
    Module.deuceAnswer = Module.deuceAnswer || Module._deuce_probe_answer();
    const e = JSON.parse(Module.ccall('deuce_probe_engine', 'string', ['number', 'number'],
                                      [Module.deuceEngine, Module.deuceAnswer]));
    return e.scene === 1;
  });
  const end = Date.now() + 60000;
  while (!(await menu_seen())) {
    if (problems.length || Date.now() > end) throw new Error(problems[0] || 'no menu within 60 s');
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(1000);
  const png = await page.screenshot({ path: out });
  console.log(`SCREENSHOT ${out} ${viewport.width}x${viewport.height} ${count_colours(png)} colours`);
} catch (error) {
  console.error(`web_screenshot: ${error.message}`);
  status = 1;
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
  if (server) server.close();
}
process.exit(status);
