// The APK's page in headless Chromium (tests/app/android/run): its unpacked
// assets served through the app's own AssetRouter (AssetServer.java), the
// scripted session on the browser build's test page around them, and a
// stand-in for the app's Java object (window.cinchAndroidHost) that records
// every call the page makes on it. The first-session script must pass, and
// the host calls it records must be the ones the desktop host gets for the
// same script: the analytics calls, and every showAd and closeAd in order.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {createInterface} from 'node:readline';
import {launch, openGame, waitForTitle, sourceRoot} from '../../web/harness.mjs';

const assets = process.env.CINCH_ANDROID_ASSETS;  // the APK's page at /
const site = process.env.CINCH_ANDROID_SITE;      // the test page, with the APK's page as /dist/
const classes = process.env.CINCH_ANDROID_CLASSES;
const nativeGame = process.env.CINCH_NATIVE;
const SCRIPT_TIMEOUT_MS = 240_000;

const servers = [];
let origin;      // the APK's page
let testOrigin;  // the test page around it
let browser;

// The app's AssetRouter serving `folder` (its web/ is the page's folder); the server's origin.
async function routerServer(folder) {
  const server = spawn('java', ['-cp', classes, 'com.cinch.player.AssetServer', folder], {stdio: ['ignore', 'pipe', 'inherit']});
  servers.push(server);
  const port = await new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error('the asset server exited with ' + code)));
    createInterface({input: server.stdout}).once('line', resolve);
  });
  return `http://127.0.0.1:${port}`;
}

before(async () => {
  origin = await routerServer(assets);
  testOrigin = await routerServer(site);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.kill();
});

// The app's Java object as the page sees it: records every call.
function standIn() {
  const calls = window.androidCalls = [];
  const record = (method) => (...args) => {
    calls.push({method, arguments: args});
    return undefined;
  };
  window.cinchAndroidHost = new Proxy({}, {
    get(target, method) {
      if (method === 'IsADEnable') return (...args) => { calls.push({method, arguments: args}); return true; };
      if (method === 'settingMessages') return () => '[]';
      if (method === 'coversGame') return () => false;
      return record(method);
    },
  });
}

// What the desktop host got for the same script: its analytics lines and,
// from the game's log, each ad shown and closed.
function desktopCalls(script) {
  const data = mkdtempSync(path.join(tmpdir(), 'cinch-android-desktop-'));
  try {
    execFileSync(nativeGame, ['--headless', '--data-dir', data, '--script', script],
                 {env: {...process.env, SDL_AUDIODRIVER: 'dummy'}, stdio: 'ignore'});
    const analytics = readFileSync(path.join(data, 'analytics.jsonl'), 'utf8').split('\n').filter(Boolean)
      .map((line) => JSON.parse(line)).map((call) => [call.method, ...call.arguments].join(' '));
    const ads = readFileSync(path.join(data, 'cinch.log'), 'utf8').split('\n')
      .map((line) => /(展示广告|关闭广告)-(\w+)-(\w+)-/.exec(line)).filter(Boolean)
      .map((match) => [match[1] === '展示广告' ? 'showAd' : 'closeAd', match[2], match[3]].join(' '));
    return {analytics, ads};
  } finally {
    rmSync(data, {recursive: true, force: true});
  }
}

function androidCalls(calls) {
  const analytics = new Set(['SendEvent', 'gameEvent', 'StartLevel', 'FailLevel', 'FinishLevel', 'PayEvent',
                             'PayEventItem', 'pageStart', 'pageEnd']);
  return {
    analytics: calls.filter((call) => analytics.has(call.method)).map((call) => [call.method, ...call.arguments].join(' ')),
    ads: calls.filter((call) => call.method === 'showAd' || call.method === 'closeAd')
      .map((call) => [call.method, call.arguments[0], call.arguments[1]].join(' ')),
  };
}

test('the first-session script passes in the APK page and makes the desktop host\'s calls', async () => {
  const game = await openGame(browser);
  await game.page.evaluateOnNewDocument(standIn);
  await game.page.goto(testOrigin + '/test.html?script=scripts/first-session.txt');
  assert.equal(await waitForTitle(game.page, SCRIPT_TIMEOUT_MS), 'cinch: script passed');
  const calls = await game.page.evaluate(() => window.androidCalls);
  assert.ok(calls.some((call) => call.method === 'setAdInterface'), 'the game registered its ad callbacks');
  const expected = desktopCalls(path.join(sourceRoot, 'tests', 'scripts', 'first-session.txt'));
  const seen = androidCalls(calls);
  assert.ok(expected.ads.length > 0 && expected.analytics.length > 0, 'the desktop host got ads and analytics');
  assert.deepEqual(seen.ads, expected.ads);
  assert.deepEqual(seen.analytics, expected.analytics);
  assert.deepEqual(game.problems, []);
  await game.context.close();
});

test('the app\'s callbacks reach the game in its frame; the back key asks the app to exit', async () => {
  const game = await openGame(browser);
  await game.page.evaluateOnNewDocument(standIn);
  await game.page.goto(origin + '/index.html');
  await game.page.waitForFunction(() => window.Module?.cinchPage?.firstFrameMilliseconds, {timeout: 60_000});
  // What PageCall.java sends: an SDK callback, a message with a hostile text, the back key.
  await game.page.waitForFunction(() => window.androidCalls.some((call) => call.method === 'setAdInterface'),
                                  {timeout: 30_000});
  await game.page.evaluate(() => {
    window.cinchAndroid.receive(['callback', 'onAdShow', 'RewardVideoAD', 'BulbTip']);
    window.cinchAndroid.receive(['message', 'ADInterface', 'AdGamePause', '"]);alert(1);//']);
    window.cinchAndroid.receive(['nonsense']);
    window.cinchAndroid.receive(['back']);
  });
  await game.page.waitForFunction(() => window.androidCalls.some((call) => call.method === 'OnExitGame'),
                                  {timeout: 30_000});
  assert.ok(game.gameLog.includes('[info] AdEventInterface-onAdShow-RewardVideoAD'), game.gameLog.join('\n'));
  assert.ok(game.console.some((line) => line.includes('names nothing it may send')));
  await game.context.close();
});
