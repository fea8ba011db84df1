// What the browser tests and the browser benchmarks share: a static server
// for build-web/ on 127.0.0.1 (the page in dist/, the test page beside it,
// the test scripts under /tests/), the
// system Chromium on SwiftShader driven by puppeteer-core, and a page that
// records its console so a test can ask what went wrong.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {gzipSync} from 'node:zlib';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const sourceRoot = path.resolve(here, '..', '..');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.otf': 'font/otf',
  '.txt': 'text/plain; charset=utf-8', '.json': 'application/json', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The page's Content Security Policy, from its meta element, with the rule
// only a header can give (as tools/web/serve sends it); null for a build
// without dist/ (an older one, measured for comparison).
async function pagePolicy(root) {
  const file = path.join(root, 'dist', 'index.html');
  if (!existsSync(file)) return null;
  const found = /http-equiv="Content-Security-Policy"\s+content="([^"]+)"/.exec(await readFile(file, 'utf8'));
  if (!found) throw new Error(file + ' has no Content-Security-Policy');
  return found[1] + "; frame-ancestors 'none'";
}

// Serves `root` at / and `extra` folders at their prefixes ({'/tests/': dir}),
// as tools/web/serve does (no-cache, the page's policy on dist/). `gzip`: compressed
// as a deployed server would (for the figures of a throttled start);
// `stalled`: a prefix whose requests are never answered; `requests`: every
// path asked for.
export async function serve(root, extra = {}, {gzip = false, stalled = '/stalled/'} = {}) {
  const policy = await pagePolicy(root);
  const compressed = new Map();
  const requests = [];
  // Long enough for the test of an overlong query value.
  const server = createServer({maxHeaderSize: 4 << 20}, async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    requests.push(url.pathname);
    if (url.pathname.startsWith(stalled)) return;
    let base = root, relative = decodeURIComponent(url.pathname);
    for (const [prefix, folder] of Object.entries(extra)) {
      if (relative.startsWith(prefix)) {
        base = folder;
        relative = relative.slice(prefix.length - 1);
      }
    }
    let file = path.join(base, path.normalize(relative));
    try {
      if (!file.startsWith(base)) throw new Error('outside');
      if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
      let body = await readFile(file);
      const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
      if (policy && url.pathname.startsWith('/dist/')) headers['Content-Security-Policy'] = policy;
      if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        const key = file + ' ' + body.length;
        if (!compressed.has(key)) compressed.set(key, gzipSync(body, {level: 6}));
        body = compressed.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`, port: server.address().port, requests,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// Chromium from CINCH_CHROMIUM, else the first of its names on PATH.
export function findChromium() {
  if (process.env.CINCH_CHROMIUM) return process.env.CINCH_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: put chromium on PATH or set CINCH_CHROMIUM');
}

export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), 'cinch-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // This machine's network is closed: no background traffic to fail.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--no-first-run', '--no-default-browser-check', '--autoplay-policy=no-user-gesture-required',
    // Hidden or backgrounded pages must keep their frames while a test waits.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  // Chromium refuses to start as root with its sandbox; users are never root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, userDataDir: profile, args});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (existsSync(profile)) rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A page in its own browser context (its own IndexedDB), recording what it
// says: `problems` are console errors, uncaught exceptions and failed
// requests; `gameLog` the game's log lines.
export async function openGame(browser, {width = 360, height = 640, scale = 1, touch = false, context} = {}) {
  const ownContext = context || await browser.createBrowserContext();
  const page = await ownContext.newPage();
  await page.setViewport({width, height, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch});
  const record = {page, context: ownContext, problems: [], gameLog: [], console: []};
  page.on('console', (message) => {
    const text = message.text();
    record.console.push(text);
    if (/^\[(info|warning|error)\] /.test(text)) record.gameLog.push(text);
    if (message.type() === 'error') record.problems.push('console error: ' + text);
  });
  page.on('pageerror', (error) => record.problems.push('uncaught: ' + error.message));
  page.on('requestfailed', (request) => record.problems.push('request failed: ' + request.url()));
  return record;
}

export async function waitForTitle(page, timeoutMs) {
  await page.waitForFunction(() => document.title.startsWith('cinch: script '), {timeout: timeoutMs, polling: 250});
  return page.title();
}

// Where a shown object is on the page (CSS pixels), or null when none is shown.
export async function locate(page, name) {
  return page.evaluate((objectName) => {
    if (!window.Module || !Module.calledRun) return null;
    const pointer = Module.ccall('cinch_locate', 'number', ['string'], [objectName]);
    const answer = JSON.parse(UTF8ToString(pointer));
    Module._free(pointer);
    if (answer.error) return null;
    const box = document.getElementById('canvas').getBoundingClientRect();
    return {x: box.left + answer.x * box.width, y: box.top + answer.y * box.height, height: box.height};
  }, name);
}

export async function waitForShown(page, name, timeoutMs) {
  const started = Date.now();
  for (;;) {
    const at = await locate(page, name);
    if (at) return at;
    if (Date.now() - started > timeoutMs) throw new Error(`${name} was not shown within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// The events the page's host recorded, as "METHOD-NAME PARAMETERS" lines
// of the first-session/rewarded-skip expectation files (SendEvent only).
export async function levelEvents(page) {
  const events = await page.evaluate(() => window.cinchEvents || []);
  return events.filter((event) => event.method === 'SendEvent' && /^(Level|ADSkipCurLevel)/.test(event.arguments[0]))
    .map((event) => event.arguments.join(' '));
}

// The expectation file of a shipped script: its events, then its log lines.
export async function expectation(scriptName) {
  const text = await readFile(path.join(sourceRoot, 'tests', 'scripts', scriptName + '.expected'), 'utf8');
  const lines = text.split('\n').filter((line) => line && !line.startsWith('#'));
  const split = lines.indexOf('--- log');
  return {events: lines.slice(0, split), log: lines.slice(split + 1)};
}

// The game's lines as the script test compares them (tests/scripts/run-script.sh):
// without the ad layer's and the host's traces, without the level tag.
export function comparableLog(gameLog) {
  return gameLog.filter((line) => !/color=|AdEventInterface|Advertisement|^\[info\] \[/.test(line))
    .map((line) => line.replace(/^\[(info|warning|error)\] /, ''));
}

// The game's own error-level lines that are part of its behaviour: the
// level-start report ("111") and the loss ("失败").
export function unexpectedGameErrors(gameLog) {
  return gameLog.filter((line) => line.startsWith('[error] ') && !['[error] 111', '[error] 失败'].includes(line));
}

export function assertClean(game) {
  assert.deepEqual(game.problems, [], 'the page reported problems');
  assert.deepEqual(unexpectedGameErrors(game.gameLog), [], 'the game logged errors');
}

export async function events(page, predicate, timeoutMs) {
  await page.waitForFunction(predicate, {timeout: timeoutMs, polling: 250});
  return levelEvents(page);
}

// A finger's or the mouse's press, moves and release, as the browser sends them.
export const pointers = {
  touch: {
    down: (page, at) => page.touchscreen.touchStart(at.x, at.y),
    move: (page, at) => page.touchscreen.touchMove(at.x, at.y),
    up: (page) => page.touchscreen.touchEnd(),
  },
  mouse: {
    down: async (page, at) => {
      await page.mouse.move(at.x, at.y);
      await page.mouse.down();
    },
    move: (page, at) => page.mouse.move(at.x, at.y),
    up: (page) => page.mouse.up(),
  },
};

// A drag through `points` (page pixels), `seconds` for each leg.
async function drag(page, pointer, points, seconds) {
  const frame = 1000 / 60;
  await pointer.down(page, points[0]);
  for (let leg = 1; leg < points.length; ++leg) {
    const from = points[leg - 1], to = points[leg];
    const steps = Math.max(1, Math.round((seconds[leg - 1] * 1000) / frame));
    for (let step = 1; step <= steps; ++step) {
      await pointer.move(page, {x: from.x + ((to.x - from.x) * step) / steps, y: from.y + ((to.y - from.y) * step) / steps});
      await new Promise((resolve) => setTimeout(resolve, frame));
    }
  }
  await new Promise((resolve) => setTimeout(resolve, 100));
  await pointer.up(page);
}

// The first-session script's strap: the hook lifted over the crate, carried
// across and dropped on the ratchet (260 of 1920 rows up).
export async function buckleFirstStrap(page, pointer = pointers.touch) {
  const hook = await waitForShown(page, 'Strap1/Hook', 20_000);
  // The drag runs on the wall clock: not while the page copies the build
  // for offline play, which on a loaded machine slows SwiftShader's frames.
  await page.evaluate(() => Promise.resolve(Module.cinchPage.offlineCopy).then(() => null));
  const ratchet = await locate(page, 'Ratchet1');
  assert.ok(ratchet, 'the level shows its ratchet');
  const lift = (260 / 1920) * hook.height;
  await drag(page, pointer, [hook, {x: hook.x, y: hook.y - lift}, {x: ratchet.x, y: ratchet.y - lift}, ratchet],
             [0.4, 0.6, 0.4]);
  await waitForShown(page, 'Btn_Go', 5_000);
}

export async function tap(page, name, pointer = pointers.touch) {
  const at = await waitForShown(page, name, 10_000);
  await pointer.down(page, at);
  await pointer.up(page);
}

export function won(page) {
  return events(page, () => (window.cinchEvents || []).some(
    (event) => event.method === 'SendEvent' && event.arguments[0] === 'LevelSuccess'), 60_000);
}

export const FIRST_LEVEL_WON = ['LevelStartOnce LevelID-CarOutSide1', 'LevelStart LevelID-CarOutSide1',
                                'LevelSuccess LevelID-CarOutSide1'];

export async function winFirstLevel(page, pointer = pointers.touch) {
  await buckleFirstStrap(page, pointer);
  await tap(page, 'Btn_Go', pointer);
  assert.deepEqual(await won(page), FIRST_LEVEL_WON);
}

// A part of the page as the player sees it (a screenshot), shrunk to 27x48
// grey levels (0-255), rows from the top.
export async function pagePicture(page, clip) {
  const png = await page.screenshot({clip, encoding: 'base64'});
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const small = new OffscreenCanvas(27, 48).getContext('2d');
    small.drawImage(bitmap, 0, 0, 27, 48);
    const rgba = small.getImageData(0, 0, 27, 48).data;
    const grey = [];
    for (let i = 0; i < rgba.length; i += 4) grey.push(Math.round((rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3));
    return grey;
  }, png);
}

// The game's canvas, as pagePicture shows it.
export async function canvasPicture(page) {
  const clip = await page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return {x: box.left, y: box.top, width: box.width, height: box.height};
  });
  return pagePicture(page, clip);
}

// The mean absolute difference of two pictures of canvasPicture's.
export function pictureDifference(a, b) {
  return a.reduce((sum, value, i) => sum + Math.abs(value - b[i]), 0) / a.length;
}
