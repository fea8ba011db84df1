// The browser build in headless Chromium on SwiftShader (tests/web/run): the
// player's page (dist/) and the test page (test.html) for scripted sessions.
// Scripted sessions play on the game's fixed clock, so they give the same
// events as headless native runs; the touch tests drive the canvas with real
// touch events on the wall clock, as a player would.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  serve, launch, openGame, waitForTitle, waitForShown, locate, levelEvents, expectation, comparableLog, sourceRoot,
  assertClean, events, pointers, buckleFirstStrap, tap, won, winFirstLevel, FIRST_LEVEL_WON, canvasPicture, pagePicture,
  pictureDifference,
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
  // The device's two pixels per CSS pixel, or fewer once SwiftShader's frames were too slow for them.
  const [width, height] = await page.evaluate(() => [canvas.width, canvas.height]);
  assert.ok([2, 1.5, 1].includes(width / 360) && width / 360 === height / 640, `a ${width}x${height} canvas`);

  await winFirstLevel(page);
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
  await winFirstLevel(page, pointers.mouse);
  assertClean(game);
  await game.context.close();
});

test('a lost WebGL context comes back mid-level: the run goes on where it was and is won', async () => {
  const game = await openGame(browser, {width: 360, height: 640, scale: 1, touch: true});
  const {page} = game;
  await page.goto(server.url + 'dist/');
  await waitForShown(page, 'HomePanel', 30_000);
  await buckleFirstStrap(page);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const before = await canvasPicture(page);
  assert.ok(before.some((grey) => grey > 60), 'the level is drawn');

  // As a phone's browser takes the context away and hands it back.
  await page.evaluate(() => {
    window.loseContext = GLctx.getExtension('WEBGL_lose_context');
    loseContext.loseContext();
  });
  await page.waitForFunction(() => GLctx.isContextLost(), {timeout: 5_000});
  await new Promise((resolve) => setTimeout(resolve, 500));
  await page.evaluate(() => loseContext.restoreContext());
  await page.waitForFunction(() => !GLctx.isContextLost(), {timeout: 5_000});
  assert.ok(game.gameLog.includes('[info] [render] the WebGL context is back; drawing again'), game.gameLog.join('\n'));
  await new Promise((resolve) => setTimeout(resolve, 1000));

  // The same picture: the buckled strap, the level, the widgets and their labels.
  const after = await canvasPicture(page);
  assert.ok(pictureDifference(before, after) < 6, `the frame after the restore differs by ${pictureDifference(before, after)}`);
  await tap(page, 'Btn_Go');
  assert.deepEqual(await won(page), FIRST_LEVEL_WON);
  assertClean(game);
  await game.context.close();
});

// Where the game's controls are, against what the page draws over the
// canvas and the screen's safe-area insets (emulated as phones report them).
async function screenLayout(page) {
  return page.evaluate(() => {
    const pointer = Module.ccall('cinch_widget_boxes', 'number', [], []);
    const boxes = JSON.parse(UTF8ToString(pointer));
    Module._free(pointer);
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const rect = (r) => ({left: r.left, top: r.top, right: r.right, bottom: r.bottom});
    const probe = document.createElement('div');
    probe.style.cssText = 'position: fixed; padding: env(safe-area-inset-top) env(safe-area-inset-right) ' +
                          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.append(probe);
    const style = getComputedStyle(probe);
    const insets = {top: parseFloat(style.paddingTop), right: parseFloat(style.paddingRight),
                    bottom: parseFloat(style.paddingBottom), left: parseFloat(style.paddingLeft)};
    probe.remove();
    return {
      widgets: boxes.map((box) => ({name: box.name, kind: box.kind,
                                    left: canvas.left + box.left * canvas.width, right: canvas.left + box.right * canvas.width,
                                    top: canvas.top + box.top * canvas.height, bottom: canvas.top + box.bottom * canvas.height})),
      placeholders: [...document.querySelectorAll('.ad-banner, .ad-native')].map((box) => ({
        ...rect(box.getBoundingClientRect()), text: rect(box.querySelector('span').getBoundingClientRect()),
        close: rect(box.querySelector('.ad-close-mark').getBoundingClientRect())})),
      safe: {left: insets.left, top: insets.top, right: innerWidth - insets.right, bottom: innerHeight - insets.bottom},
      rotatePrompt: getComputedStyle(document.getElementById('rotate')).display !== 'none',
    };
  });
}

const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const inside = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
const size = (box) => `${(box.right - box.left).toFixed(1)}x${(box.bottom - box.top).toFixed(1)}`;
const FINGER = 44;

for (const shape of [
  {name: 'a 390x844 phone with a notch', width: 390, height: 844, scale: 3, insets: {top: 47, bottom: 34}},
  {name: 'a 360x800 phone', width: 360, height: 800, scale: 2, insets: {}},
  {name: 'an 820x1180 tablet', width: 820, height: 1180, scale: 2, insets: {top: 24, bottom: 20}, sides: true},
  {name: 'an 844x390 phone held sideways', width: 844, height: 390, scale: 3, insets: {left: 47, right: 47, bottom: 21},
   sideways: true},
  {name: 'a 900x640 desktop window', width: 900, height: 640, scale: 1, insets: {}, mouse: true},
]) {
  test(`on ${shape.name} every control is clear of the banner's slot and the safe-area insets`, async () => {
    const game = await openGame(browser, {width: shape.width, height: shape.height, scale: shape.scale, touch: !shape.mouse});
    const {page} = game;
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 0, bottom: 0, left: 0, right: 0, ...shape.insets}});
    await page.goto(server.url + 'dist/');
    await waitForShown(page, 'HomePanel', 30_000);
    await page.waitForSelector('.ad-banner, .ad-native', {timeout: 10_000});
    // The level's hint shows until a strap is buckled; then Go, Retry and Skip.
    await new Promise((resolve) => setTimeout(resolve, 500));
    const layouts = [await screenLayout(page)];
    if (!shape.sideways) {
      await buckleFirstStrap(page, shape.mouse ? pointers.mouse : pointers.touch);
      layouts.push(await screenLayout(page));
    }
    const names = layouts.flatMap((layout) => layout.widgets.map((widget) => widget.name));
    for (const name of ['Tip', 'Btn_Sound', ...(shape.sideways ? [] : ['Btn_Go', 'Btn_Retry', 'Btn_Next'])]) {
      assert.ok(names.includes(name), `${name} is on the screen: ${names.join(', ')}`);
    }
    for (const layout of layouts) {
      assert.equal(layout.rotatePrompt, Boolean(shape.sideways), 'a phone held sideways is asked to turn');
      assert.ok(layout.placeholders.length > 0);
      for (const ad of layout.placeholders) {
        assert.ok(inside(ad, layout.safe), `the ad ${JSON.stringify(ad)} is inside the safe area`);
        assert.ok(inside(ad.text, ad), 'the ad\'s text stays in its box');
        assert.ok(ad.close.right - ad.close.left >= FINGER && ad.close.bottom - ad.close.top >= FINGER,
                  `the close mark is ${size(ad.close)} CSS px`);
        for (const widget of layout.widgets) {
          assert.ok(!overlaps(widget, ad), `${widget.name} (${JSON.stringify(widget)}) is under an ad (${JSON.stringify(ad)})`);
        }
      }
      for (const widget of layout.widgets) {
        assert.ok(inside(widget, layout.safe), `${widget.name} (${JSON.stringify(widget)}) is inside the safe area`);
        // A sideways phone's column is too narrow for fingers: it asks to be turned instead.
        if (widget.kind === 'button' && !shape.sideways) {
          assert.ok(widget.right - widget.left >= FINGER && widget.bottom - widget.top >= FINGER,
                    `${widget.name} is ${size(widget)} CSS px`);
        }
      }
    }
    if (shape.sides) {
      // Beside the column: the scene's sky and ground, not the page's dark background.
      const column = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().left);
      const side = await pagePicture(page, {x: 0, y: 0, width: column, height: shape.height});
      const mean = side.reduce((sum, grey) => sum + grey, 0) / side.length;
      assert.ok(mean > 80, `the side beside the column is dark (mean grey ${mean})`);
    }
    assertClean(game);
    await game.context.close();
  });
}

test('a 3x phone is drawn at 3 pixels per CSS pixel; while frames take longer than 17 ms it steps down', async () => {
  const game = await openGame(browser, {width: 390, height: 844, scale: 3, touch: true});
  const {page} = game;
  await page.goto(server.url + 'dist/');
  await page.waitForFunction(() => window.Module?.cinchPage?.firstFrameMilliseconds > 0, {timeout: 30_000});
  // A step is taken only after a second of frames has been measured.
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [1170, 2532]);
  // SwiftShader draws a 1170x2532 frame on the CPU: far slower than 17 ms.
  await page.waitForFunction(() => canvas.width < 1170, {timeout: 30_000});
  assert.ok(game.gameLog.includes('[info] [render] frames take longer than 17 ms at pixel ratio 3: drawing at 2.5'),
            game.gameLog.join('\n'));
  const [width, height] = await page.evaluate(() => [canvas.width, canvas.height]);
  assert.ok([2.5, 2, 1.5, 1].includes(width / 390) && width / 390 === height / 844, `a ${width}x${height} canvas`);
  // The game plays on at the new size: a finger still lands where it aims.
  await waitForShown(page, 'HomePanel', 30_000);
  await winFirstLevel(page);
  assertClean(game);
  await game.context.close();
});
