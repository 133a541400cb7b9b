// The web build in a real browser: Debian's chromium (headless, WebGL 2 through SwiftShader) with touch
// on a phone-sized screen plays the page served from build/web/ the way a player would.
//
//   node --test tests/web/        (tools/web_test.sh installs what it needs and runs it)
//
// DEUCE_WEB_DIR names another build folder; DEUCE_CHROMIUM another browser; DEUCE_SCREENSHOTS where the
// pictures go (default build/web-test/). Every console error of the page fails the run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { start_server } from '../../tools/web_serve.mjs';
import { count_colours } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');
const web_dir = process.env.DEUCE_WEB_DIR || join(repo, 'build', 'web');
const shots = process.env.DEUCE_SCREENSHOTS || join(repo, 'build', 'web-test');
const landscape = { width: 844, height: 390 };
const portrait = { width: 390, height: 844 };
const menu = 1, match = 2, store = 3;

function find_chromium() {
  if (process.env.DEUCE_CHROMIUM) return process.env.DEUCE_CHROMIUM;
  // Debian's binary itself; /usr/bin/chromium is a wrapper script around it.
  if (existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// --- what the page says about the game (platform/web/probe.cpp) ---
async function engine(page) {
  return JSON.parse(await page.evaluate(() => {
    if (!window.Module || !Module.deuceEngine) return '{"scene":-1,"frames":0}';
    Module.deuceAnswer = Module.deuceAnswer || Module._deuce_probe_answer();
    return Module.ccall('deuce_probe_engine', 'string', ['number', 'number'], [Module.deuceEngine, Module.deuceAnswer]);
  }));
}
async function object(page, path) {
  return JSON.parse(await page.evaluate((p) => {
    if (!window.Module || !Module.deuceEngine) return '{"found":false}';
    Module.deuceAnswer = Module.deuceAnswer || Module._deuce_probe_answer();
    return Module.ccall('deuce_probe_object', 'string', ['number', 'string', 'number'],
                        [Module.deuceEngine, p, Module.deuceAnswer]);
  }, path));
}
async function pref(page, key) {
  return page.evaluate((k) => Module.ccall('deuce_probe_pref', 'number', ['number', 'string', 'number'],
                                           [Module.deuceEngine, k, -1]), key);
}

async function until(what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
const scene_is = (page, index, seconds) =>
  until(`scene ${index}`, async () => (await engine(page)).scene === index, seconds);
// On screen and laid out; a control also takes taps.
const showing = (page, path, seconds) =>
  until(path, async () => {
    const o = await object(page, path);
    return o.found && o.active && o.rect && o.usable !== false ? o : null;
  }, seconds);

// An engine rectangle (pixels, y up) to the page's CSS pixels.
async function to_page(page, x, y) {
  const e = await engine(page);
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + (x / e.width) * box.width, y: box.y + (1 - y / e.height) * box.height };
}
// Waits for the control, gives the player's moment to read it, and taps its middle with a finger.
async function tap(page, path, seconds = 20) {
  const o = await showing(page, path, seconds).catch(async (error) => {
    await page.screenshot({ path: join(shots, 'failed_tap.png') });
    throw error;
  });
  await page.waitForTimeout(700);
  const r = (await object(page, path)).rect || o.rect;
  const at = await to_page(page, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForTimeout(250);
}

const colour_counts = {};
async function screenshot(page, name) {
  const png = await page.screenshot({ path: join(shots, `web_${name}.png`) });
  const colours = count_colours(png);
  colour_counts[name] = colours;
  assert.ok(colours >= 200, `web_${name}.png has only ${colours} colours: a blank picture`);
  return colours;
}

// The canvas is drawn for this page size: at the pixel ratio the page chose (the device's 2 at most,
// lower while frames run long, never under 1), undistorted.
async function drawn_for(page, size) {
  const e = await engine(page);
  const ratio = await page.evaluate(() => Module.deucePixelRatio || 0);
  return ratio >= 1 && ratio <= 2 && e.width === Math.round(size.width * ratio) &&
         e.height === Math.round(size.height * ratio);
}

async function saved(page) {
  await until('the save in the browser storage', () => page.evaluate(() => {
    const s = Module.deuceSaves();
    return s.synced > 0 && !s.pending;
  }), 20);
}

test('the page plays on a phone: touch, a match, saves across reloads, the store, both orientations',
     { timeout: 20 * 60 * 1000 }, async (t) => {
  assert.ok(existsSync(join(web_dir, 'index.html')), `no web build in ${web_dir} (tools/web_build.sh)`);
  mkdirSync(shots, { recursive: true });
  const { server, url } = await start_server(web_dir, 0);
  const profile = mkdtempSync(join(tmpdir(), 'deuce-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: find_chromium(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=user-gesture-required'],
    viewport: landscape, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  // Offline but for the page's own server: the game plays from what it shipped (its feed is a file
  // of the data package); anything it asks of another host is refused and counted.
  const outside = [];
  await context.route('**/*', (route) => {
    const address = new URL(route.request().url());
    if (address.hostname === '127.0.0.1') return route.continue();
    outside.push(address.href);
    return route.abort('internetdisconnected');
  });
  const errors = [];
  const page = context.pages()[0] || await context.newPage();
  const log = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    else log.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  // The steps build on each other: after a failed one the rest are skipped.
  let failed = false;
  const step = (name, body) => t.test(name, async (s) => {
    if (failed) return s.skip('an earlier step failed');
    try { await body(s); } catch (error) {
      failed = true;
      // What the game said last, to tell a lost tap from a screen that never came.
      s.diagnostic(`the page's last lines: ${log.slice(-25).join(' | ')}`);
      throw error;
    }
  });
  t.after(async () => {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  });

  // The built-in player's match first, on the fresh store: with a seed and its fixed steps it plays
  // the same match every time.
  let coins = 0;
  let autoplay_coins = 0;
  await step('the built-in player wins a game and the match from the page address', async () => {
    await page.goto(url + '?autoplay=1&seed=3&skill=1');
    await scene_is(page, match, 60);
    const before = await pref(page, 'Current_Money');
    const games = await until('a game won by the built-in player', async () => {
      const text = (await object(page, 'UI/Scoreboard/Panel/Player/Games')).text || '';
      const won = Number((text.match(/\d+/) || ['0'])[0]);
      return won >= 1 ? text : null;
    }, 240);
    t.diagnostic(`player games: ${games}`);
    // The results come and go: the built-in player taps on into its next match, as a player would.
    // The match's reward in the store is what stays.
    let most_games = 0;
    coins = await until('the match reward', async () => {
      const text = (await object(page, 'UI/Scoreboard/Panel/Player/Games')).text || '';
      most_games = Math.max(most_games, Number((text.match(/\d+/) || ['0'])[0]));
      const now = await pref(page, 'Current_Money');
      return now > (before < 0 ? 800 : before) ? now : null;
    }, 600);
    t.diagnostic(`coins ${before} -> ${coins}; the player's games reached ${most_games}`);
    assert.ok(log.some((l) => l.includes('match: Player won the match')), 'the log names no match won by the player');
    await saved(page);
    autoplay_coins = coins;
  });

  await step('the menu shows after the loading bar', async () => {
    const started = Date.now();
    await page.goto(url);
    await scene_is(page, menu, 60);
    await showing(page, 'Canvas_Menu/Panel_Main_Menu/Button_Play', 10);
    t.diagnostic(`menu after ${((Date.now() - started) / 1000).toFixed(1)} s`);
    assert.equal(await page.locator('#loading').isHidden(), true);
    await page.waitForTimeout(800);
    await screenshot(page, 'menu_landscape');
    const e = await engine(page);
    assert.equal(e.persistent, true, 'the preference store is not kept in the browser storage');
    // The canvas is drawn at the device's pixel ratio, or lower while frames run long.
    await until('the canvas drawn for the page', () => drawn_for(page, landscape), 10);
    // The built-in player played on a save of its own: none of its coins or hints are the visitor's.
    coins = await pref(page, 'Current_Money');
    assert.notEqual(coins, autoplay_coins, "the visitor's store shows the built-in player's coins");
    assert.notEqual(await pref(page, 'Hint_Seen'), 1, "the built-in player's hint reached the visitor's save");
    if (coins < 0) coins = 800;  // nothing written yet: the store's starting coins
    // Installable: an app manifest with both icons, and the service worker that keeps the page.
    const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'any');
    assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
    await until('the service worker', () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && r.active.state === 'activated');
    }), 30);
  });

  await step("the menu's full-screen control takes the page full screen and back", async () => {
    const control = 'Canvas_Menu/Button_Fullscreen';
    const fills = () => page.evaluate(() => document.fullscreenElement === document.documentElement);
    await tap(page, control);
    await until('full screen', fills, 5);
    await tap(page, control);
    await until('the page back from full screen', async () => !(await fills()), 5);
    await until('the canvas at its size again', () => drawn_for(page, landscape), 10);
  });

  await step('downloads go through the browser with the desktop limits and refusals; the shipped feed reads offline', async () => {
    const errors_before = errors.length;
    const cases = [
      { what: 'a file of the page', url: url + 'manifest.webmanifest', max: 1 << 20, error: '', status: 200 },
      { what: 'the shipped feed', url: 'file:///assets/authored/promo/CrossPromoWeb.xml', max: 1 << 20, error: '',
        status: 0, head: '<?xml' },
      { what: 'more than the limit', url: url + 'index.html', max: 1000, error: /^too large: more than 1000 bytes \(/ },
      { what: 'a missing file', url: url + 'no-such-file', max: 1 << 20, error: /^HTTP 404 \(/, status: 404 },
      { what: 'another scheme', url: 'ftp://127.0.0.1/feed.xml', max: 1 << 20,
        error: /^refused: only http, https and file addresses are downloaded/ },
      { what: 'a file outside the page', url: 'file:///no/such/feed.xml', max: 1 << 20, error: /^no such file/ },
      { what: 'a host out of reach (offline)', url: 'https://promo.example/feed.xml', max: 1 << 20,
        error: /^cannot reach the address/ },
    ];
    for (const c of cases) {
      const handle = await page.evaluate(([u, m]) => Module.ccall('deuce_probe_download', 'number',
                                                                 ['number', 'string', 'number'], [Module.deuceEngine, u, m]),
                                         [c.url, c.max]);
      const r = await until(c.what, async () => {
        const answer = JSON.parse(await page.evaluate((h) => Module.ccall('deuce_probe_download_result', 'string',
                                                                          ['number', 'number'], [h, Module.deuceAnswer]), handle));
        return answer.done ? answer : null;
      }, 40);
      if (c.error === '') assert.equal(r.error, '', `${c.what}: ${r.error}`);
      else assert.match(r.error, c.error, c.what);
      if (c.status !== undefined) assert.equal(r.status, c.status, c.what);
      if (c.head) assert.ok(r.head.startsWith(c.head), `${c.what} starts ${JSON.stringify(r.head)}`);
      if (c.error === '') assert.ok(r.bytes > 0, `${c.what}: no body`);
    }
    // The menu's promotion panel fades in once the shipped feed and its picture have been read.
    await until('the promotion panel', async () => (await object(page, 'Promo_Panel')).alpha > 0.5, 20);
    // The refused host was asked of nobody but the test's own refusal.
    assert.ok(outside.some((a) => a.startsWith('https://promo.example/')));
    outside.length = 0;
    // The browser reports the refused and missing ones in the console itself; those are this step's.
    await page.waitForTimeout(200);
    const own = errors.splice(errors_before).filter((e) => !/^Failed to load resource/.test(e));
    errors.push(...own);
  });

  await step('a reload keeps the coins and the choices', async () => {
    const money = await pref(page, 'Current_Money');
    const difficulty = await pref(page, 'Match_Difficulty');
    await page.goto(url);
    await scene_is(page, menu, 60);
    assert.equal(await pref(page, 'Current_Money'), money);
    assert.equal(await pref(page, 'Match_Difficulty'), difficulty);
  });

  let racket_x = 0;
  await step('taps through the menu to a single match and drags the racket', async () => {
    // The browser allows sound only after a gesture: silent until the first tap, sounding after it.
    // The first tap is a button: its click opens the sound, and the menu's own loops join in.
    assert.equal((await engine(page)).sounding, false, 'sound started before any gesture');
    await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Play');
    const context_state = await until('the sound to start after the first tap', async () => {
      const state = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : ''));
      const e = await engine(page);
      return e.sounding && e.channels > 0 && state === 'running' ? `${state}, ${e.channels} channels` : null;
    }, 10);
    t.diagnostic(`audio context ${context_state} after the first tap`);
    await page.waitForTimeout(1500);
    assert.ok((await engine(page)).channels > 0, 'only the click sounded: the menu loops stayed silent');
    await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single');
    await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Vs/Button_Rookie');
    await scene_is(page, match, 20);
    // The match's opening card comes first, then the visitor's first match's hint.
    await until('the opening card to go', async () => !(await object(page, 'UI/Startup_Card/Card')).active, 20);
    await tap(page, 'UI/InGame_UI/First_Hint/Button_Hint_OK');
    await until('the hint to go', async () => !(await object(page, 'UI/InGame_UI/First_Hint')).active, 10);
    // A finger down in the court and a slow drag to one side; the racket follows it.
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const from = { x: landscape.width * 0.5, y: landscape.height * 0.75 };
    const moved = await until('the racket to follow the finger', async () => {
      const before = (await object(page, 'Racket_Player')).x;
      await touch('touchStart', [{ ...from, id: 1 }]);
      for (let i = 1; i <= 12; ++i) {
        await touch('touchMove', [{ x: from.x - i * 20, y: from.y, id: 1 }]);
        await page.waitForTimeout(40);
      }
      await page.waitForTimeout(300);
      const after = (await object(page, 'Racket_Player')).x;
      if (Math.abs(after - before) > 0.3) return { before, after };
      await touch('touchEnd', []);
      await page.waitForTimeout(500);
      return null;
    }, 30);
    t.diagnostic(`racket x ${moved.before.toFixed(2)} -> ${moved.after.toFixed(2)}`);
    // A second finger changes nothing: the first one still holds the racket. The racket first
    // comes to rest under the first finger (it moves at a limited speed).
    const settled = async () => {
      let last = (await object(page, 'Racket_Player')).x;
      return until('the racket to come to rest', async () => {
        await page.waitForTimeout(300);
        const now = (await object(page, 'Racket_Player')).x;
        const still = Math.abs(now - last) < 0.01;
        last = now;
        return still ? { x: now } : null;
      }, 10);
    };
    const held = (await settled()).x;
    const first = { x: from.x - 240, y: from.y, id: 1 };
    await touch('touchMove', [first, { x: landscape.width * 0.8, y: landscape.height * 0.6, id: 2 }]);
    for (let i = 1; i <= 8; ++i) {
      await touch('touchMove', [first, { x: landscape.width * 0.8 + i * 5, y: landscape.height * 0.6, id: 2 }]);
      await page.waitForTimeout(40);
    }
    racket_x = (await settled()).x;
    assert.ok(Math.abs(racket_x - held) < 0.05, `the second finger moved the racket (${held} -> ${racket_x})`);
    await touch('touchEnd', []);
    await screenshot(page, 'rally_landscape');
  });

  await step('a hidden tab pauses the match', async () => {
    assert.equal((await object(page, 'Canvas_Pause')).active, false);
    const visibility = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const audio_state = () => page.evaluate(() => Module.SDL2.audioContext.state);
    assert.equal(await audio_state(), 'running');
    await visibility(true);
    // In the background the sound stops whole: the audio context is suspended.
    await until('the audio context to suspend', async () => (await audio_state()) === 'suspended', 5);
    await visibility(false);
    await until('the audio context to run again', async () => (await audio_state()) === 'running', 5);
    await until('the pause panel', async () => (await object(page, 'Canvas_Pause')).active, 5);
    // Paused means paused: the ball stands still until the player resumes.
    const ball = await object(page, 'Ball');
    await page.waitForTimeout(500);
    const later = await object(page, 'Ball');
    assert.deepEqual([later.x, later.y, later.z], [ball.x, ball.y, ball.z], 'the ball moved during the pause');
    await tap(page, 'Canvas_Pause/Card/Button_Resume');
    await until('the match to go on', async () => !(await object(page, 'Canvas_Pause')).active, 5);
  });

  await step('the match in portrait: the canvas follows the turned screen', async () => {
    await page.setViewportSize(portrait);
    await until('the canvas to turn', () => drawn_for(page, portrait), 10);
    await page.waitForTimeout(1500);
    await screenshot(page, 'rally_portrait');
    await page.setViewportSize(landscape);
    await until('the canvas to turn back', () => drawn_for(page, landscape), 10);
  });

  await step('the store: a rewarded video, a purchase cut short by a reload, a choice kept', async () => {
    // Out of the match the way a player leaves it: the pause control, then the menu.
    await tap(page, 'UI/InGame_UI/Button_Pause');
    await tap(page, 'Canvas_Pause/Card/Buttons/Button_Menu');
    await scene_is(page, menu, 30);
    await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Store');
    await scene_is(page, store, 20);
    // Two videos, each the whole clip, then its close control and the reward's.
    for (let video = 0; video < 2; ++video) {
      await tap(page, 'Canvas_Store/Tabs/Button_Video', 30);
      await tap(page, 'Rewarded_Video/Button_Close', 40);
      await tap(page, 'Canvas_Store/Panel_Reward_Ok/Card/Button_OK');
      coins += 150;
      assert.equal(await pref(page, 'Current_Money'), coins);
    }
    await saved(page);
    await tap(page, 'Canvas_Store/Tabs/Tab_Gear');
    await tap(page, 'Canvas_Store/Panel_Racket/Card_Ball/Arrow_Next');
    const price = 1000;
    assert.ok(coins >= price, `${coins} coins do not buy the ball`);
    // The reload comes straight after the tap: either the whole purchase is kept or none of it.
    await tap(page, 'Canvas_Store/Panel_Racket/Card_Ball/Button_Purchase');
    await page.reload();
    await scene_is(page, menu, 60);
    const owned = await pref(page, 'IsPurchase_Ball_1');
    const left = await pref(page, 'Current_Money');
    assert.ok((owned === 1 && left === coins - price) || (owned !== 1 && left === coins),
              `half a purchase: ball owned ${owned}, coins ${left} (had ${coins})`);
    t.diagnostic(owned === 1 ? 'the purchase was saved before the reload' : 'the reload came before the save');
    await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Store');
    await scene_is(page, store, 20);
    await tap(page, 'Canvas_Store/Tabs/Tab_Gear');
    await tap(page, 'Canvas_Store/Panel_Racket/Card_Ball/Arrow_Next');
    if (owned !== 1) await tap(page, 'Canvas_Store/Panel_Racket/Card_Ball/Button_Purchase');
    await tap(page, 'Canvas_Store/Panel_Racket/Card_Ball/Button_Select');
    assert.equal(await pref(page, 'Selected_Ball'), 1);
    await page.waitForTimeout(500);
    await screenshot(page, 'store_landscape');
    await saved(page);
    await page.reload();
    await scene_is(page, menu, 60);
    assert.equal(await pref(page, 'Selected_Ball'), 1);
    assert.equal(await pref(page, 'IsPurchase_Ball_1'), 1);
    assert.equal(await pref(page, 'Current_Money'), coins - price);
    coins -= price;
  });

  await step('with the network off a reload plays from the kept copy and keeps the coins', async () => {
    await context.setOffline(true);
    try {
      await page.reload();
      await scene_is(page, menu, 60);
      assert.equal(await pref(page, 'Current_Money'), coins);
      assert.equal(await pref(page, 'Selected_Ball'), 1);
      await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Play');
      await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single');
      await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Vs/Button_Rookie');
      await scene_is(page, match, 20);
      await until('the opening card to go', async () => !(await object(page, 'UI/Startup_Card/Card')).active, 20);
      const before = (await engine(page)).frames;
      await page.waitForTimeout(1500);
      assert.ok((await engine(page)).frames > before + 30, 'the offline match stands still');
      await tap(page, 'UI/InGame_UI/Button_Pause');
      await tap(page, 'Canvas_Pause/Card/Buttons/Button_Menu');
      await scene_is(page, menu, 30);
    } finally {
      await context.setOffline(false);
    }
  });

  await step('settings: vibration where the browser has it, a left-handed layout kept over a reload', async () => {
    const rows = 'Canvas_Settings/Panel_Settings/Card/Rows/';
    const sound_on_left = async () => {
      const r = (await object(page, 'Canvas_Menu/Button_Sound')).rect;
      return (r[0] + r[2]) / 2 < (await engine(page)).width / 2;
    };
    assert.equal(await sound_on_left(), false);
    await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Settings');
    // Chromium has navigator.vibrate: the switch is live here (a desktop build says it cannot).
    const vibration = await showing(page, rows + 'Row_Vibration/Button_Toggle', 10);
    assert.equal(vibration.usable, true);
    assert.equal((await object(page, rows + 'Row_Vibration/Button_Toggle/Value')).text, 'ON');
    await tap(page, rows + 'Row_Vibration/Button_Toggle');
    assert.equal(await pref(page, 'Settings_Vibration'), 0);
    await tap(page, rows + 'Row_Left_Handed/Button_Toggle');
    assert.equal(await pref(page, 'Settings_Left_Handed'), 1);
    await screenshot(page, 'settings_landscape');
    await tap(page, 'Canvas_Settings/Panel_Settings/Card/Button_Back');
    await until('the sound switch on the left', sound_on_left, 5);
    await saved(page);
    await page.reload();
    await scene_is(page, menu, 60);
    assert.equal(await pref(page, 'Settings_Left_Handed'), 1);
    assert.equal(await pref(page, 'Settings_Vibration'), 0);
    await until('the sound switch on the left after the reload', sound_on_left, 5);
    // Back as it was for the pictures that follow.
    await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Settings');
    await tap(page, rows + 'Row_Left_Handed/Button_Toggle');
    await tap(page, rows + 'Row_Vibration/Button_Toggle');
    await tap(page, 'Canvas_Settings/Panel_Settings/Card/Button_Back');
    await saved(page);
  });

  await step('portrait: the menu and the store fit the turned screen', async () => {
    await page.setViewportSize(portrait);
    await until('the canvas to turn', () => drawn_for(page, portrait), 10);
    await page.waitForTimeout(800);
    await screenshot(page, 'menu_portrait');
    await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Store');
    await scene_is(page, store, 20);
    await page.waitForTimeout(1200);
    await screenshot(page, 'store_portrait');
  });

  await step('no errors in the page console, nothing asked of another host', (s) => {
    assert.deepEqual(errors, []);
    s.diagnostic(`requests refused outside 127.0.0.1: ${outside.length ? outside.join(' ') : 'none'}`);
    s.diagnostic(`colours in the pictures: ${Object.entries(colour_counts).map(([n, c]) => `${n} ${c}`).join(', ')}`);
  });

  await step('a bad value in the address is named on the page, and the saves stay', async () => {
    await page.goto(url + '?skill=lots');
    const problem = page.locator('#problem-text');
    await problem.waitFor({ state: 'visible', timeout: 60000 });
    const text = await problem.textContent();
    assert.match(text, /bad value 'lots' for “skill”/);
    assert.doesNotMatch(text, /--|try/, 'the message speaks of the command line');
    // RELOAD starts the game at the plain address, where it plays.
    await page.locator('#problem-reload').click();
    await scene_is(page, menu, 60);
    assert.equal(new URL(page.url()).search, '');
    assert.equal(await pref(page, 'Selected_Ball'), 1);
  });

  await step('a second tab waits while the first plays, and starts with its saves once it closes', async () => {
    const coins = await pref(page, 'Current_Money');
    const second = await context.newPage();
    await second.goto(url);
    const problem = second.locator('#problem-text');
    await problem.waitFor({ state: 'visible', timeout: 60000 });
    assert.match(await problem.textContent(), /already open in another tab/);
    assert.equal((await engine(second)).scene, -1, 'the second tab started a game');
    await saved(page);
    await page.close();
    await scene_is(second, menu, 90);
    assert.equal(await pref(second, 'Current_Money'), coins);
    assert.equal(await pref(second, 'Selected_Ball'), 1);
  });
});

// Private windows and blocked storage: no IndexedDB at all, or one that refuses. The game plays on
// with the session's saves in memory and says so once.
test('without browser storage the page says progress is not kept, once, and plays', { timeout: 5 * 60 * 1000 }, async (t) => {
  const { server, url } = await start_server(web_dir, 0);
  t.after(() => server.close());
  const cases = [
    { what: 'no IndexedDB', init: () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); } },
    { what: 'an IndexedDB that refuses', init: () => {
      indexedDB.open = function () {
        const request = {};
        setTimeout(() => {
          Object.defineProperty(request, 'error', { value: new DOMException('storage refused', 'SecurityError') });
          if (request.onerror) request.onerror({ preventDefault() {}, target: request });
        }, 0);
        return request;
      };
    } },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const profile = mkdtempSync(join(tmpdir(), 'deuce-chromium-'));
      const context = await chromium.launchPersistentContext(profile, {
        executablePath: find_chromium(), headless: true,
        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking'],
        viewport: portrait, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
      });
      try {
        await context.addInitScript(c.init);
        const page = context.pages()[0] || await context.newPage();
        const errors = [];
        page.on('pageerror', (e) => errors.push(String(e)));
        page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
        await page.goto(url);
        await scene_is(page, menu, 60);
        const note = page.locator('#note');
        await note.waitFor({ state: 'visible', timeout: 10000 });
        assert.match(await note.textContent(), /Progress will not be kept/);
        await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Play');
        await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single');
        await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Vs/Button_Rookie');
        await scene_is(page, match, 20);
        // The session's own saves hold: the hint, once dismissed, is seen.
        await until('the opening card to go', async () => !(await object(page, 'UI/Startup_Card/Card')).active, 20);
        await tap(page, 'UI/InGame_UI/First_Hint/Button_Hint_OK');
        await until('the hint seen', async () => (await pref(page, 'Hint_Seen')) === 1, 10);
        await note.waitFor({ state: 'hidden', timeout: 15000 });
        assert.equal(await page.evaluate(() => Module.deuceStorageLost), c.what === 'no IndexedDB' ? 'none' : 'refused');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
        rmSync(profile, { recursive: true, force: true });
      }
    });
  }
});

// A phone with a notch and a home bar: the game draws inside the safe area, so no control sits under
// either; the page's colour fills the insets.
test('the canvas keeps to the safe area of a screen with a notch', { timeout: 3 * 60 * 1000 }, async (t) => {
  const { server, url } = await start_server(web_dir, 0);
  const profile = mkdtempSync(join(tmpdir(), 'deuce-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: find_chromium(), headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking'],
    viewport: portrait, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  t.after(async () => {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  });
  const page = context.pages()[0] || await context.newPage();
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await page.goto(url);
  await scene_is(page, menu, 60);
  const box = await page.locator('#canvas').boundingBox();
  assert.deepEqual([box.x, box.y, box.width, box.height],
                   [0, insets.top, portrait.width, portrait.height - insets.top - insets.bottom]);
  await until('the canvas drawn for the safe area', () => drawn_for(page, { width: box.width, height: box.height }), 10);
  // The corner controls are inside it, and a tap there reaches them.
  for (const path of ['Canvas_Menu/Button_Fullscreen', 'Canvas_Menu/Panel_Main_Menu/Button_Play']) {
    const o = await showing(page, path, 10);
    const top_left = await to_page(page, o.rect[0], o.rect[3]);
    const bottom_right = await to_page(page, o.rect[2], o.rect[1]);
    assert.ok(top_left.y >= insets.top && bottom_right.y <= portrait.height - insets.bottom, `${path} is under an inset`);
  }
  await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Play');
  await showing(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single', 10);
});

// At 360x640, the smallest phone screen the game is laid out for, every control of every screen a
// player reaches is drawn at least a fingertip's 44 CSS pixels a side (its tap area too), and no
// text is under 12 CSS pixels.
async function small_phone(t, query = '') {
  const { server, url } = await start_server(web_dir, 0);
  const profile = mkdtempSync(join(tmpdir(), 'deuce-chromium-'));
  const small = { width: 360, height: 640 };
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: find_chromium(), headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking'],
    viewport: small, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  t.after(async () => {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  });
  mkdirSync(join(repo, 'build', 'web-test'), { recursive: true });
  const page = context.pages()[0] || await context.newPage();
  const controls = async () => JSON.parse(await page.evaluate(() => Module.ccall('deuce_probe_controls', 'string',
    ['number', 'number'], [Module.deuceEngine, Module.deuceAnswer || (Module.deuceAnswer = Module._deuce_probe_answer())])));
  const seen = [];
  // settle: ms for panels to come in place.
  const check = async (screen, { settle = 600 } = {}) => {
    await page.waitForTimeout(settle);
    // A card may still stand over the screen (the match's opening card before the first hint).
    let c = await controls();
    for (let waited = 0; c.controls === 0 && waited < 15000; waited += 250) {
      await page.waitForTimeout(250);
      c = await controls();
    }
    // For a look at each screen; not among the README's pictures.
    await page.screenshot({ path: join(repo, 'build', 'web-test', `web_360x640_${screen.replace(/[^a-z_]+/gi, '_')}.png`) });
    seen.push(`${screen}: ${c.controls} controls, drawn from ${c.smallest_drawn} px (${c.drawn_name}), ` +
              `text from ${c.smallest_text} px (${c.text_name})`);
    if (c.smallest_text > 0) assert.ok(c.smallest_text >= 12 - 0.05, `${screen}: ${c.text_name} is drawn at ${c.smallest_text} CSS px`);
    assert.ok(c.controls > 0, `${screen}: no controls`);
    assert.ok(c.smallest_drawn >= 44 - 0.05, `${screen}: ${c.drawn_name} is drawn ${c.smallest_drawn} CSS px a side`);
    assert.ok(c.smallest_touch >= 44 - 0.05, `${screen}: ${c.touch_name} takes taps over ${c.smallest_touch} CSS px`);
  };
  await page.goto(url + query);
  return { page, check, seen };
}

test('every control of every screen at 360x640 is drawn at least 44 CSS pixels, and no text under 12', { timeout: 6 * 60 * 1000 }, async (t) => {
  const { page, check, seen } = await small_phone(t);
  // The splash (0.8 s, no controls) is judged by the desktop's screen-layout test at this size.
  await scene_is(page, menu, 60);
  await showing(page, 'Canvas_Menu/Panel_Main_Menu/Button_Play', 10);
  await check('main menu');
  // The promotion panel, once its picture has come.
  await until('the promotion panel', async () => ((await object(page, 'Canvas_Menu/Panel_Main_Menu/Promo_Canvas/Promo_Panel')).alpha || 0) > 0.99, 30);
  await check('main menu with the promotion');
  await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Settings');
  await showing(page, 'Canvas_Settings/Panel_Settings/Card/Button_Back', 10);
  await check('settings');
  await tap(page, 'Canvas_Settings/Panel_Settings/Card/Button_Back');
  await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Record');
  await showing(page, 'Canvas_Settings/Panel_Record/Card/Button_Back', 10);
  await check('record');
  await tap(page, 'Canvas_Settings/Panel_Record/Card/Button_Back');
  await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Play');
  await showing(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Tournament', 10);
  await check('match kind');
  await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Tournament');
  await showing(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Tournament/Grid/Tile_01', 10);
  await check('ladder');
  await tap(page, 'Canvas_Menu/Panel_Match_Selection/Button_Back');  // back to the match kind
  await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single');
  await showing(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Vs/Button_Rookie', 10);
  await check('difficulty');
  await tap(page, 'Canvas_Menu/Panel_Match_Selection/Panel_Select_Vs/Button_Rookie');
  await scene_is(page, match, 20);
  await showing(page, 'UI/InGame_UI/First_Hint/Button_Hint_OK', 30);
  await check('first match hint');
  await tap(page, 'UI/InGame_UI/First_Hint/Button_Hint_OK');
  await until('the hint to go', async () => !(await object(page, 'UI/InGame_UI/First_Hint')).active, 10);
  await check('match');
  await tap(page, 'UI/InGame_UI/Button_Pause');
  await showing(page, 'Canvas_Pause/Card/Button_Resume', 10);
  await check('pause');
  await tap(page, 'Canvas_Pause/Card/Buttons/Button_Settings');
  await showing(page, 'Canvas_Settings/Panel_Settings/Card/Button_Back', 10);
  await check('settings from the pause');
  await tap(page, 'Canvas_Settings/Panel_Settings/Card/Button_Back');
  await tap(page, 'Canvas_Pause/Card/Buttons/Button_Menu');
  await scene_is(page, menu, 30);
  await tap(page, 'Canvas_Menu/Panel_Main_Menu/Button_Store');
  await scene_is(page, store, 20);
  for (const tab of ['Tab_Gear', 'Tab_Team', 'Tab_Court']) {
    await tap(page, `Canvas_Store/Tabs/${tab}`);
    await check(`store, ${tab}`);
  }
  // The rewarded video: its offer in the row of tabs, then the video itself with its skip control.
  await until('a video ready', async () => (await object(page, 'Canvas_Store/Tabs/Button_Video')).usable, 30);
  await check('store, a video ready');
  await tap(page, 'Canvas_Store/Tabs/Button_Video');
  await showing(page, 'Button_Skip', 20);
  await check('rewarded video');
  t.diagnostic(seen.join('; '));
});

test('the replay and the result at 360x640 draw every control at least 44 CSS pixels', { timeout: 10 * 60 * 1000 }, async (t) => {
  const { page, check, seen } = await small_phone(t, '?autoplay=1&seed=3&skill=1');
  await scene_is(page, match, 60);
  await until('the replay after a game', async () => (await object(page, 'UI/Panel_Replay')).active, 300);
  await check('replay', { settle: 300 });
  // The built-in player taps on from the result: catch it as it shows.
  await until('the result', async () => (await object(page, 'Canvas_WinLose')).active, 420);
  await check('result', { settle: 200 });
  t.diagnostic(seen.join('; '));
});
