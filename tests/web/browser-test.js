#!/usr/bin/env node
// The browser build in a real browser: serves build-web/ on 127.0.0.1, opens it in headless
// Chromium (software WebGL2) at a phone's portrait 540x960, and checks, as the desktop's scenario
// and render checks do:
//   1. a scenario script passed in the page's address drives the car into Mine1's entrance
//      through the joystick, and the state dump on the console shows the zone entered; then it
//      drives Level1's first loop (the refinery's loading bay, the fuel station, back to Mine1)
//      in about the game time it takes on the desktop. The script runs on the desktop's headless
//      clock (?fixed-dt), so the game sees the same frames whatever the software renderer's rate;
//   2. a screenshot of the running level is a picture (not flat), with the HUD's cash label
//      where it belongs (its dark pill at the top centre, the green banknote, white digits);
//   3. a save made in the page survives a reload (IndexedDB): the reloaded game starts with the
//      cash the first one saved;
//   4. a hidden tab stops the game's frames, and they go on when it shows again;
//   5. the page's own events steer: a mouse drag and a finger on the lower half hold the stick
//      (pointer 0, then 1) and deflect it, W holds it up, and letting go returns it to rest;
//   6. a new game plays Level1's oil loop as a new player would, every step checked in its dump:
//      into Mine1, where the drill breaks the interior down to an oil pocket (fuel burns) and the
//      pump swaps in and empties it; out, the car collects the oil the mine throws out, sells it
//      at the refinery, takes a fuel barrel into Mine1's tank, picks up the clients' cash and
//      buys the car's speed upgrade with it (tests/web/oil-loop.txt, judged by oil-loop.js, the
//      same script and judgement as the desktop's check web.oil_loop_desktop). A screenshot in
//      mining mode shows the interior and the mining controls;
//   7. the renderer reported no WebGL error all along (mining mode and the fluid included).
// Prints the load and frame figures it measured (docs/PERFORMANCE.md) as a last "figures" line.
//
//   node tests/web/browser-test.js [SITE_DIR] [--shots DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser } = require('./cdp');
const { start } = require('../../web/serve');
const { kSteps, judgeStep } = require('./oil-loop');

const kWidth = 540;
const kHeight = 960;
const kLoadTimeoutMs = 180000;  // SwiftShader draws on the CPU, and CI machines may be small
const kLoopStepTimeoutMs = 240000;  // the longest step of the oil loop is 19 s of game time, drawn at a few frames a second

function fail(msg) {
  throw new Error(msg);
}

// The page's console line "wildcat dump NAME {...}" as an object.
function parseDump(line, name) {
  const json = line.substring(`wildcat dump ${name} `.length);
  try {
    return JSON.parse(json);
  } catch (e) {
    return fail(`the dump "${name}" is not JSON: ${json.slice(0, 200)}`);
  }
}

// Judges a PNG screenshot inside the page (the browser decodes it), in 540x960 pixels.
// The cash panel is 420x130 reference pixels, 50 from the top, centred, on a 1080x1920 reference
// scaled by 0.5 here: x 165..375, y 25..90; its banknote icon sits 75 reference pixels in from the
// panel's left edge, the digits in the rest.
const kJudge = `async (png) => {
  const img = new Image();
  img.src = 'data:image/png;base64,' + png;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.width; c.height = img.height;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  const px = g.getImageData(0, 0, c.width, c.height).data;
  const at = (x, y) => { const i = 4 * (y * c.width + x); return [px[i], px[i + 1], px[i + 2]]; };
  const lum = (p) => 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  function region(x0, y0, x1, y1, test) {
    let n = 0, hits = 0, sum = 0, sum2 = 0;
    for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) {
      const p = at(x, y), l = lum(p);
      ++n; sum += l; sum2 += l * l;
      if (test && test(p)) ++hits;
    }
    const mean = sum / n;
    return { mean, sd: Math.sqrt(Math.max(0, sum2 / n - mean * mean)), hits };
  }
  const colours = new Set();
  for (let y = 0; y < c.height; y += 4) for (let x = 0; x < c.width; x += 4) {
    const p = at(x, y); colours.add((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
  }
  const whole = region(0, 0, c.width, c.height);
  const s = c.width / 1080;
  const left = Math.round(c.width / 2 - 210 * s), right = Math.round(c.width / 2 + 210 * s);
  const top = Math.round(50 * s), bottom = Math.round(180 * s);
  const icon = region(left + Math.round(27 * s), top + Math.round(17 * s), left + Math.round(123 * s), bottom - Math.round(17 * s),
                      (p) => p[1] > p[0] + 40 && p[1] > p[2] + 40);
  const digits = region(left + Math.round(130 * s), top + Math.round(15 * s), right - Math.round(20 * s), bottom - Math.round(15 * s),
                        (p) => lum(p) > 215);
  const under = region(left, bottom + Math.round(40 * s), right, bottom + Math.round(170 * s));
  return { width: c.width, height: c.height, colours: colours.size, sd: whole.sd,
           iconGreen: icon.hits, digitsWhite: digits.hits, digitsMean: digits.mean, underMean: under.mean };
}`;

// Judges a screenshot in mining mode (x, y in the 1080x1920 reference): the interior's earth
// (brown and grey, many shades, no grass or sky) fills the view between the HUD's pop-ups and the
// control panel (y 720..1300); the panel is dark (y 1400..1920) and holds the exit button's red
// disc at its left (x 70..350, y 1480..1760). The same judge passes no level screenshot (grass).
const kJudgeMining = `async (png) => {
  const img = new Image();
  img.src = 'data:image/png;base64,' + png;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.width; c.height = img.height;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  const px = g.getImageData(0, 0, c.width, c.height).data;
  const s = c.width / 1080;
  function count(x0, y0, x1, y1, test) {
    let n = 0, hits = 0;
    const shades = new Set();
    for (let y = Math.round(y0 * s); y < Math.round(y1 * s); ++y) for (let x = Math.round(x0 * s); x < Math.round(x1 * s); ++x) {
      const i = 4 * (y * c.width + x), p = [px[i], px[i + 1], px[i + 2]];
      ++n;
      if (test(p)) { ++hits; shades.add((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)); }
    }
    return { share: Number((hits / n).toFixed(3)), shades: shades.size };
  }
  const earth = count(0, 720, 1080, 1300, (p) => p[0] >= p[1] - 5 && p[1] >= p[2] - 10 && 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 200);
  const panel = count(0, 1400, 1080, 1920, (p) => p[0] < 90 && p[1] < 90 && p[2] < 110);
  const exit = count(70, 1480, 350, 1760, (p) => p[0] > 170 && p[1] < 110 && p[2] < 110);
  return { width: c.width, height: c.height, earth, panel, exit };
}`;

async function main() {
  const args = process.argv.slice(2);
  let site = path.resolve(__dirname, '../../build-web');
  let shots = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--shots') shots = args[++i];
    else site = path.resolve(args[i]);
  }
  if (!fs.existsSync(path.join(site, 'index.html'))) fail(`${site} holds no web build (scripts/build-web)`);
  if (shots) fs.mkdirSync(shots, { recursive: true });

  const { server, url } = await start(site, 0);
  const log = process.env.WILDCAT_WEB_VERBOSE ? (t) => console.log(`  page: ${t}`) : () => {};
  const browser = await Browser.launch({ width: kWidth, height: kHeight, log });
  // A run that ends in failure, a crash or an uncaught exception ends the wait for anything.
  browser.failOn = /^wildcat exit [1-9]|Aborted\(|^page exception/;
  const figures = { wasmBytes: fs.statSync(path.join(site, 'wildcat.wasm')).size,
                    dataBytes: fs.statSync(path.join(site, 'wildcat.data')).size };
  try {
    await browser.attach({ width: kWidth, height: kHeight });
    // The loop first: held still in Mine1's entrance, the car goes down into the mine.
    const script = [
      'drive-to Mine1/Entrance   # waits for the running level first',
      'dump start',
      'drive-to Factory1/LoadingBay 1.5',
      'drive-to FuelStation 2.5',
      'drive-to Mine1/Entrance',
      'dump back',
      'wait 1.5                  # the sign pops up and fills',
      'dump entered',
      'give cash 777',
      'save',
      'dump saved',
    ].join('\n');
    // On the desktop's headless clock (every frame 1/30 s of game time): the software renderer's
    // few frames a second would otherwise make each frame a long step, and the car would steer
    // (and dawdle in the entrance it leaves) differently from the desktop's scenarios.
    const address = `${url}?seed=1&fixed-dt=${1 / 30}&script=${encodeURIComponent(script)}`;

    // --- 1. the scenario, and how long the page takes to come up ------------------------------
    const t0 = Date.now();
    await browser.send('Page.navigate', { url: address });
    await browser.waitFor('the game to start', () => browser.evaluate('!!(window.Module && Module.calledRun)'), kLoadTimeoutMs);
    figures.startMs = Date.now() - t0;
    await browser.waitFor('Level1', async () => {
      const dump = JSON.parse(await browser.evaluate("Module.ccall('wildcat_state_dump', 'string')"));
      return dump.scene === 'Level1';
    }, kLoadTimeoutMs);
    figures.level1Ms = Date.now() - t0;
    // --- 2. the picture, while the car sets off on the loop -------------------------------------
    const startDump = parseDump((await browser.waitForConsole('the dump at Mine1', /^wildcat dump start .*/, 0, kLoadTimeoutMs))[0], 'start');
    const { data: png } = await browser.send('Page.captureScreenshot', { format: 'png' });
    if (shots) fs.writeFileSync(path.join(shots, 'level1.png'), Buffer.from(png, 'base64'));
    const j = await browser.evaluate(`(${kJudge})(${JSON.stringify(png)})`);
    const where = shots ? ` (${path.join(shots, 'level1.png')})` : '';
    if (j.width !== kWidth || j.height !== kHeight) fail(`the screenshot is ${j.width}x${j.height}, not ${kWidth}x${kHeight}`);
    if (j.colours < 40 || j.sd < 12) fail(`the screenshot is nearly flat: ${j.colours} colours, luminance spread ${j.sd.toFixed(1)}${where}`);
    if (j.iconGreen < 60) fail(`no banknote icon where the cash label belongs (${j.iconGreen} green pixels)${where}`);
    if (j.digitsWhite < 30) fail(`no digits where the cash label belongs (${j.digitsWhite} white pixels)${where}`);
    console.log(`web: the screenshot is the level (${j.colours} colours) with the cash label at the top centre`);
    // Frame costs of Level1 so far (the last 256 frames: loading, standing, setting off).
    figures.frames = JSON.parse(await browser.evaluate("Module.ccall('wildcat_frame_stats', 'string')"));

    // --- the loop, the entrance and the save ------------------------------------------------------
    const back = parseDump((await browser.waitForConsole('the dump after the loop', /^wildcat dump back .*/, 0, kLoadTimeoutMs))[0], 'back');
    const lap = back.time - startDump.time;
    // Just arrived: the entrance's sign is filling (or, on a slow frame, already full).
    if (!['filling', 'entered'].includes(back.zones['Mine1/Entrance']))
      fail(`back from the loop, Mine1's entrance is "${back.zones['Mine1/Entrance']}", not filling`);
    if (lap < 8 || lap > 20) fail(`the loop took ${lap.toFixed(1)} s of game time, not about the desktop's 10`);
    console.log(`web: the script drove Level1's loop back to Mine1 in ${lap.toFixed(1)} s of game time`);
    figures.lapSeconds = Number(lap.toFixed(2));
    const entered = parseDump((await browser.waitForConsole('the dump in the entrance', /^wildcat dump entered .*/, 0, kLoadTimeoutMs))[0], 'entered');
    if (entered.scene !== 'Level1') fail(`the scenario's dump is of scene ${entered.scene}, not Level1`);
    const zone = entered.zones && entered.zones['Mine1/Entrance'];
    if (zone !== 'entered') fail(`held in Mine1's entrance, the zone is "${zone}", not "entered" (zones: ${JSON.stringify(entered.zones)})`);
    console.log('web: the script drove the car into Mine1\'s entrance (zone entered)');
    const saved = parseDump((await browser.waitForConsole('the dump after the save', /^wildcat dump saved .*/, 0, 60000))[0], 'saved');
    const cash = saved.progress.CashData.CashCount;
    if (cash !== entered.progress.CashData.CashCount + 777) fail(`give cash 777 did not add up: ${entered.progress.CashData.CashCount} then ${cash}`);

    // --- 3. a reload keeps the save -----------------------------------------------------------
    await browser.waitFor('the save to reach the browser\'s storage',
      () => browser.evaluate('Module.wildcatSaves && !Module.wildcatSaves.busy && !Module.wildcatSaves.again && Module.wildcatSaves.synced > 0'), 30000);
    if (await browser.evaluate('Module.wildcatSaves.failed')) fail('copying the save to IndexedDB failed');
    const before = browser.console.length;
    await browser.send('Page.reload', { ignoreCache: true });
    const again = parseDump((await browser.waitForConsole('the dump after the reload', /^wildcat dump entered .*/, before, kLoadTimeoutMs))[0], 'entered');
    const kept = again.progress.CashData.CashCount;
    if (kept !== cash) fail(`after a reload the game has ${kept} cash, not the ${cash} saved before it`);
    console.log(`web: after a reload the game has the ${cash} cash saved before it`);
    // The reloaded page plays the script again, down into the mine; the checks below want the
    // car on Level1 and the stick to themselves: the page again, without a script.
    await browser.send('Page.navigate', { url: `${url}?seed=1` });
    await browser.waitFor('Level1 without a script', async () => {
      const dump = JSON.parse(await browser.evaluate("Module.ccall('wildcat_state_dump', 'string')"));
      return dump.scene === 'Level1' && dump.time > 4;
    }, kLoadTimeoutMs);

    // --- 4. hidden, the game pauses -----------------------------------------------------------
    // A headless tab is never hidden by itself: the page is told so, as a browser tells it.
    const setHidden = (hidden) => browser.evaluate(`(() => {
      for (const [k, v] of [['hidden', ${hidden}], ['visibilityState', ${hidden} ? 'hidden' : 'visible']])
        Object.defineProperty(document, k, { value: v, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    const frame = async () => JSON.parse(await browser.evaluate("Module.ccall('wildcat_state_dump', 'string')")).frame;
    await setHidden(true);
    const hiddenFrom = await frame();
    await browser.evaluate('new Promise((r) => setTimeout(r, 1500))');
    const hiddenTo = await frame();
    await setHidden(false);
    if (hiddenTo !== hiddenFrom) fail(`the game ran ${hiddenTo - hiddenFrom} frames while its tab was hidden`);
    await browser.waitFor('frames after the tab shows again', async () => (await frame()) > hiddenTo, 20000);
    console.log('web: a hidden tab pauses the game; it goes on when shown');

    // --- 5. the page's pointers and keys ----------------------------------------------------------
    const input = async () => JSON.parse(await browser.evaluate("Module.ccall('wildcat_state_dump', 'string')")).input;
    const held = (id) => async () => { const i = await input(); return i.pointers.includes(id) && i.axes.Vertical > 0.5 ? i : null; };
    const rest = async () => { const i = await input(); return i.pointers.length === 0 && i.axes.Vertical === 0 && i.axes.Horizontal === 0 ? i : null; };
    const x = kWidth / 2, y = kHeight * 0.8;
    const mouse = (type, py, buttons) => browser.send('Input.dispatchMouseEvent', { type, x, y: py, button: 'left', buttons, clickCount: 1 });
    await mouse('mousePressed', y, 1);
    await mouse('mouseMoved', y - 40, 1);
    await browser.waitFor('a mouse drag up to hold the stick as pointer 0', held(0), 20000);
    await mouse('mouseReleased', y - 40, 0);
    await browser.waitFor('the stick to come back to rest after the mouse', rest, 20000);
    await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 2 });
    const touch = (type, py) => browser.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: py, id: 7 }] });
    await touch('touchStart', y);
    await touch('touchMove', y - 40);
    await browser.waitFor('a finger dragged up to hold the stick as pointer 1', held(1), 20000);
    await touch('touchEnd', y - 40);
    await browser.waitFor('the stick to come back to rest after the finger', rest, 20000);
    const key = (type) => browser.send('Input.dispatchKeyEvent', { type, code: 'KeyW', key: 'w', windowsVirtualKeyCode: 87 });
    await key('keyDown');
    await browser.waitFor('W to hold the stick up', async () => ((await input()).axes.Vertical > 0.5 ? true : null), 20000);
    await key('keyUp');
    await browser.waitFor('the stick to come back to rest after W', rest, 20000);
    console.log('web: the mouse, a finger and W steer the car through the page\'s events');

    // --- 6. the oil loop on a new game -------------------------------------------------------
    // The saves of the checks above go first: this is a new player's first visit.
    await browser.send('Page.navigate', { url: 'about:blank' });
    await browser.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
    const loop = fs.readFileSync(path.join(__dirname, 'oil-loop.txt'), 'utf8');
    const loopFrom = browser.console.length;
    const loopStart = Date.now();
    await browser.send('Page.navigate', { url: `${url}?seed=1&fixed-dt=${1 / 30}&script=${encodeURIComponent(loop)}` });
    const dumps = {};
    for (const name of kSteps) {
      const re = new RegExp(`^wildcat dump ${name} .*`);
      dumps[name] = parseDump((await browser.waitForConsole(`the oil loop's dump "${name}"`, re, loopFrom, kLoopStepTimeoutMs))[0], name);
      console.log(`web: oil loop: ${judgeStep(name, dumps)}`);
      if (name !== 'pumped') continue;
      // The pump has just emptied its pocket; the script waits a second before raising the arm,
      // and the frames after are slow enough that the picture is of mining mode: the dump taken
      // after it says so.
      const { data: minePng } = await browser.send('Page.captureScreenshot', { format: 'png' });
      const still = JSON.parse(await browser.evaluate("Module.ccall('wildcat_state_dump', 'string')"));
      if (shots) fs.writeFileSync(path.join(shots, 'mining.png'), Buffer.from(minePng, 'base64'));
      const mwhere = shots ? ` (${path.join(shots, 'mining.png')})` : '';
      if (still.mode !== 'mining') fail(`mining mode ended before its screenshot was taken (mode ${still.mode} at ${still.time} s)`);
      const mj = await browser.evaluate(`(${kJudgeMining})(${JSON.stringify(minePng)})`);
      if (mj.earth.share < 0.85 || mj.earth.shades < 20)
        fail(`the mining screenshot shows no interior above the panel: ${JSON.stringify(mj.earth)}${mwhere}`);
      if (mj.panel.share < 0.5) fail(`the mining screenshot has no control panel at the bottom: ${JSON.stringify(mj.panel)}${mwhere}`);
      if (mj.exit.share < 0.15) fail(`the mining screenshot has no exit button at the panel's left: ${JSON.stringify(mj.exit)}${mwhere}`);
      console.log(`web: the screenshot in mining mode shows the interior (${Math.round(100 * mj.earth.share)} % earth) and the controls`);
      // The last 256 frames were all in the mine: drilling, then pumping.
      figures.miningFrames = JSON.parse(await browser.evaluate("Module.ccall('wildcat_frame_stats', 'string')"));
    }
    figures.oilLoopGameSeconds = Number(dumps.saved.time.toFixed(1));
    figures.oilLoopWallSeconds = Number(((Date.now() - loopStart) / 1000).toFixed(1));
    console.log(`web: the oil loop, from a new game to the upgrade bought, took ${figures.oilLoopGameSeconds} s of game time ` +
                `(${figures.oilLoopWallSeconds} s in the page)`);

    // WebGL is stricter than desktop OpenGL: whatever it refused shows as the renderer's reports.
    const glReports = browser.console.filter((l) => /\[render\.(gl_error|shader_compile|gl_too_old)\]/.test(l));
    if (glReports.length) fail(`the renderer reported WebGL errors:\n  ${[...new Set(glReports)].join('\n  ')}`);
  } finally {
    const errors = browser.console.filter((l) => /^page exception|Aborted\(/.test(l));
    await browser.close();
    server.close();
    if (errors.length) console.log(`web: the page reported:\n  ${errors.join('\n  ')}`);
  }
  console.log(`figures ${JSON.stringify(figures)}`);
}

main().then(() => { console.log('web: ok'); }, (err) => {
  console.error(`FAIL: ${err.message}`);
  process.exit(1);
});
