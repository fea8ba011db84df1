// What the browser tests and the browser benchmarks share: a static server
// for build-web/ on 127.0.0.1 (with the test scripts under /tests/), the
// system Chromium on SwiftShader driven by puppeteer-core, and a page that
// records its console so a test can ask what went wrong.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const sourceRoot = path.resolve(here, '..', '..');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.otf': 'font/otf',
  '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
};

// Serves `root` at / and `extra` folders at their prefixes ({'/tests/': dir}).
export async function serve(root, extra = {}) {
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let base = root, relative = decodeURIComponent(url.pathname);
    for (const [prefix, folder] of Object.entries(extra)) {
      if (relative.startsWith(prefix)) {
        base = folder;
        relative = relative.slice(prefix.length - 1);
      }
    }
    const file = path.join(base, path.normalize(relative === '/' ? '/index.html' : relative));
    try {
      if (!file.startsWith(base) || !(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(body);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r))};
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
