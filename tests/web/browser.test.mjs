// The browser build in headless Chromium on SwiftShader (tests/web/run): the
// player's page (dist/) and the test page (test.html) for scripted sessions.
// Scripted sessions play on the game's fixed clock, so they give the same
// events as headless native runs; the touch tests drive the canvas with real
// touch events on the wall clock, as a player would.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  serve, launch, openGame, waitForTitle, waitForShown, levelEvents, expectation, comparableLog, sourceRoot,
  assertClean, events, pointers, buckleFirstStrap, tap, won,
} from './harness.mjs';

const buildDir = process.env.CINCH_WEB_BUILD || path.join(sourceRoot, 'build-web');
// A scripted session runs one 0.02 s frame per browser frame; at SwiftShader's
// 30-60 frames per second a minute of game time takes one to two minutes.
const SCRIPT_TIMEOUT_MS = 240_000;

let server;
let browser;

before(async () => {
  server = await serve(buildDir, {'/tests/': path.join(sourceRoot, 'tests', 'web', 'scripts') + '/'});
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the first-session script gives the level events and log lines of first-session.expected', async () => {
  const game = await openGame(browser);
  await game.page.goto(server.url + 'test.html?script=scripts/first-session.txt');
  assert.equal(await waitForTitle(game.page, SCRIPT_TIMEOUT_MS), 'cinch: script passed');
  const expected = await expectation('first-session');
  assert.deepEqual(await levelEvents(game.page), expected.events);
  assert.deepEqual(comparableLog(game.gameLog), expected.log);
  // The tests run on SwiftShader, which draws without multisampling.
  assert.ok(game.console.some((line) => line.startsWith('cinch: the WebGL renderer is a software rasteriser (')));
  assertClean(game);
  await game.context.close();
});

test('a rewarded skip watched to the end opens the win panel; one closed early keeps the skip panel', async () => {
  // The shipped script: its early close is a tap on the page's own close button.
  const game = await openGame(browser);
  await game.page.goto(server.url + 'test.html?script=scripts/rewarded-skip.txt');
  assert.equal(await waitForTitle(game.page, SCRIPT_TIMEOUT_MS), 'cinch: script passed');
  assert.deepEqual(await levelEvents(game.page), (await expectation('rewarded-skip')).events);
  assert.ok(game.console.includes('Browser host: the player closed RewardVideoAD at SkipCurLevel early'));
  // The SDK's callbacks crossed into the game's callback object with their arguments, in order.
  const callbacks = game.gameLog.filter((line) => /AdEventInterface-on\w+-RewardVideoAD$/.test(line));
  assert.deepEqual(callbacks.slice(0, 4), ['[info] AdEventInterface-onAdLoad-RewardVideoAD',
    '[info] AdEventInterface-onAdShow-RewardVideoAD', '[info] AdEventInterface-onUserReward-RewardVideoAD',
    '[info] AdEventInterface-onAdClose-RewardVideoAD']);
  assertClean(game);
  await game.context.close();
});

test('a script fetched from the server plays; a failed check names its line in the title', async () => {
  const game = await openGame(browser);
  await game.page.goto(server.url + 'test.html?script=/tests/missing-object.txt');
  assert.equal(await waitForTitle(game.page, SCRIPT_TIMEOUT_MS),
               'cinch: script failed: line 3: NoSuchPanel was not shown within 1 s');
  await game.context.close();
});

test('host settings come from the URL: ads granted at once skip without an ad', async () => {
  const game = await openGame(browser);
  await game.page.goto(server.url + 'test.html?adsGranted=true&channel=oppo&script=/tests/granted-skip.txt');
  assert.equal(await waitForTitle(game.page, SCRIPT_TIMEOUT_MS), 'cinch: script passed');
  assert.ok(game.gameLog.includes('[info] SetAdsDefaultEnable: True'), game.gameLog.join('\n'));
  assert.ok(game.gameLog.includes('[info] SetAdChannel:2'), game.gameLog.join('\n'));
  assert.equal(await game.page.$('#ad-full-screen'), null, 'no ad was shown');
  assertClean(game);
  await game.context.close();
});

test('a second tab of the same site does not start on the data folder the first holds', async () => {
  const first = await openGame(browser);
  await first.page.goto(server.url + 'dist/');
  await waitForShown(first.page, 'HomePanel', 30_000);
  const second = await openGame(browser, {context: first.context});
  await second.page.goto(server.url + 'dist/');
  await second.page.waitForFunction(() => document.getElementById('loading').textContent === '游戏已在另一个标签页中运行',
                                    {timeout: 10_000});
  // The folder's load holds back main for good in that tab: nothing to wait for.
  assert.deepEqual(await second.page.evaluate(() => [Module.calledRun === true, Module.cinchPage.firstFrameMilliseconds]),
                   [false, null]);
  assertClean(first);
  assertClean(second);
  // The lock goes with the first tab: the second starts at its next load.
  await first.page.close();
  await second.page.reload();
  await waitForShown(second.page, 'HomePanel', 30_000);
  assertClean(second);
  await first.context.close();
});

test('a touch drag wins out-car level 1 on a WebGL2 context; after a reload the home panel is on level 2', async () => {
  const game = await openGame(browser, {width: 360, height: 640, scale: 2, touch: true});
  const {page} = game;
  await page.goto(server.url + 'dist/');
  await waitForShown(page, 'HomePanel', 30_000);
  assert.ok(await page.evaluate(() => typeof GLctx !== 'undefined' && GLctx instanceof WebGL2RenderingContext),
            'the game draws through a WebGL2 context');
  assert.ok(game.gameLog.some((line) => line.includes('[render] GL OpenGL ES 3.0 (WebGL 2.0')), game.gameLog.join('\n'));
  // Capped at 2: the canvas has two pixels per CSS pixel.
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [720, 1280]);

  await buckleFirstStrap(page);
  await tap(page, 'Btn_Go');
  assert.deepEqual(await won(page), ['LevelStartOnce LevelID-CarOutSide1', 'LevelStart LevelID-CarOutSide1',
                                     'LevelSuccess LevelID-CarOutSide1']);
  await waitForShown(page, 'WinPanel', 10_000);

  // The player leaves the tab: the game saves and the page copies the data
  // folder out to IndexedDB before the reload.
  const synced = await page.evaluate(() => Module.cinchPage.syncCount);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((before) => Module.cinchPage.syncCount > before, {timeout: 10_000}, synced);
  assertClean(game);

  game.problems.length = 0;
  await page.reload();
  await waitForShown(page, 'HomePanel', 30_000);
  await buckleFirstStrap(page);
  const started = await events(page, () => (window.cinchEvents || []).some(
    (event) => event.method === 'SendEvent' && event.arguments[0] === 'LevelStart'), 10_000);
  assert.deepEqual(started, ['LevelStartOnce LevelID-CarOutSide2', 'LevelStart LevelID-CarOutSide2']);
  assertClean(game);
  await game.context.close();
});

test('a mouse drag wins out-car level 1 on a desktop browser window', async () => {
  // A wide window: the game is a portrait column in its middle.
  const game = await openGame(browser, {width: 900, height: 640, scale: 1});
  const {page} = game;
  await page.goto(server.url + 'dist/');
  await waitForShown(page, 'HomePanel', 30_000);
  await buckleFirstStrap(page, pointers.mouse);
  await tap(page, 'Btn_Go', pointers.mouse);
  assert.deepEqual(await won(page), ['LevelStartOnce LevelID-CarOutSide1', 'LevelStart LevelID-CarOutSide1',
                                     'LevelSuccess LevelID-CarOutSide1']);
  assertClean(game);
  await game.context.close();
});
