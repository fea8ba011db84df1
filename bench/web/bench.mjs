// The browser build's figures (bench/web/run): download sizes, start to
// first rendered frame, the level frame's rate at 540x960 on SwiftShader,
// and the heaviest level runs in the browser beside the native benchmark,
// in one run. Prints one JSON object; docs/performance.md holds the goals.
import {readFile} from 'node:fs/promises';
import {execFileSync} from 'node:child_process';
import {gzipSync} from 'node:zlib';
import os from 'node:os';
import path from 'node:path';
import {serve, launch, openGame, waitForShown, sourceRoot} from '../../tests/web/harness.mjs';

const buildDir = process.env.CINCH_WEB_BUILD || path.join(sourceRoot, 'build-web');
const nativeBench = process.env.CINCH_NATIVE_BENCH || path.join(sourceRoot, 'build', 'bench_level_run');
// The five in-car levels with three dummies and three belts, the heaviest
// natively (docs/performance.md); the slowest of them natively is compared.
const heavyLevels = ['car:6', 'car:11', 'car:12', 'car:16', 'car:20'];
const repeats = Number(process.env.REPEATS || 3);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function gzipped(file) {
  return gzipSync(await readFile(path.join(buildDir, file)), {level: 9}).length;
}

// What the first load fetches, from the page's own requests.
async function downloads(browser, url) {
  const game = await openGame(browser);
  const fetched = new Set();
  game.page.on('response', (response) => fetched.add(new URL(response.url()).pathname.slice(1)));
  await game.page.goto(url + 'dist/');
  await game.page.waitForFunction(() => Module.cinchPage.firstFrameMilliseconds !== null, {timeout: 60_000});
  await game.context.close();
  const files = {};
  for (const file of [...fetched].sort()) files[file] = await gzipped(file.endsWith('/') ? file + 'index.html' : file);
  return {files, wasmGzipped: files['cinch.wasm'], totalGzipped: Object.values(files).reduce((a, b) => a + b, 0)};
}

async function firstFrame(browser, url) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const game = await openGame(browser);
    await game.page.goto(url + 'dist/');
    await game.page.waitForFunction(() => Module.cinchPage.firstFrameMilliseconds !== null, {timeout: 60_000});
    times.push(await game.page.evaluate(() => Module.cinchPage.firstFrameMilliseconds));
    await game.context.close();
  }
  return {medianMs: median(times), runsMs: times};
}

// Browser frames per second over 5 s with the level on screen.
async function frameRate(browser, url) {
  const rates = [];
  for (let i = 0; i < repeats; ++i) {
    const game = await openGame(browser, {width: 540, height: 960, scale: 1});
    await game.page.goto(url + 'dist/');
    await waitForShown(game.page, 'HomePanel', 60_000);
    await sleep(1000);
    rates.push(await game.page.evaluate(() => new Promise((done) => {
      let frames = 0;
      const start = performance.now();
      const count = () => {
        ++frames;
        if (performance.now() - start < 5000) requestAnimationFrame(count);
        else done(frames / ((performance.now() - start) / 1000));
      };
      requestAnimationFrame(count);
    })));
    await game.context.close();
  }
  return {medianFps: median(rates), runsFps: rates, canvas: '540x960, device pixel ratio 1, no MSAA on a software rasteriser'};
}

function nativeLevelRuns() {
  const filter = `BM_LevelRun/(${heavyLevels.join('|')})/`;
  const out = execFileSync(nativeBench, [`--benchmark_filter=${filter}`, '--benchmark_format=json'],
                           {encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}, stdio: ['ignore', 'pipe', 'ignore']});
  const runs = {};
  for (const benchmark of JSON.parse(out).benchmarks) {
    runs[benchmark.name.split('/')[1]] = {name: benchmark.label, msPerFrame: benchmark.ms_per_frame, won: benchmark.won};
  }
  return runs;
}

// The page's main blocks while it plays (no frames, no answers to the
// test's questions), so the result is read off the console as it comes.
async function browserLevelRuns(browser, url) {
  const runs = {};
  for (const level of heavyLevels) {
    const game = await openGame(browser);
    const line = new Promise((resolve) => game.page.on('console', (message) => {
      if (message.text().startsWith('level-run: {')) resolve(message.text());
    }));
    await game.page.goto(`${url}bench-pages/level-run.html?levels=${level}&iterations=3`);
    const run = JSON.parse((await line).slice('level-run: '.length));
    if (run.error) throw new Error(`level ${level} in the browser: ${run.error}`);
    runs[run.level] = {name: run.name, msPerFrame: run.ms_per_frame, won: run.won};
    await game.context.close();
  }
  return runs;
}

// Native and browser alternate, so both see the same load on a shared machine.
async function levelRuns(browser, url) {
  const native = [], web = [];
  for (let i = 0; i < repeats; ++i) {
    native.push(nativeLevelRuns());
    web.push(await browserLevelRuns(browser, url));
  }
  const per = (runs, level) => median(runs.map((run) => run[level].msPerFrame));
  const heaviest = heavyLevels.reduce((a, b) => (per(native, a) >= per(native, b) ? a : b));
  const levels = heavyLevels.map((level) => ({
    level, name: native[0][level].name, nativeMsPerFrame: per(native, level), browserMsPerFrame: per(web, level),
    ratio: per(web, level) / per(native, level), wonNative: native[0][level].won, wonBrowser: web[0][level].won,
  }));
  return {heaviest: levels.find((run) => run.level === heaviest), levels};
}

const server = await serve(buildDir, {'/bench-pages/': path.join(sourceRoot, 'bench', 'web') + '/'});
const browser = await launch();
try {
  const result = {
    date: new Date().toISOString(), cores: os.cpus().length, loadBefore: os.loadavg().slice(0, 2),
    download: await downloads(browser, server.url),
    firstFrame: await firstFrame(browser, server.url),
    frameRate: await frameRate(browser, server.url),
    levelRuns: await levelRuns(browser, server.url),
  };
  result.loadAfter = os.loadavg().slice(0, 2);
  console.log(JSON.stringify(result, null, 2));
} finally {
  await browser.close();
  await server.close();
}
