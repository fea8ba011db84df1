// The page as it is deployed (tests/web/run): what a link can and cannot do
// to a player's game, the test page's limits, the loading bar, the offline
// copy and the download's size.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {execFileSync} from 'node:child_process';
import {tmpdir} from 'node:os';
import {gzipSync} from 'node:zlib';
import path from 'node:path';
import {
  serve, launch, openGame, waitForTitle, waitForShown, sourceRoot, assertClean, buckleFirstStrap, tap, won,
} from './harness.mjs';

const buildDir = process.env.CINCH_WEB_BUILD || path.join(sourceRoot, 'build-web');
const dist = path.join(buildDir, 'dist');
const SCRIPT_TIMEOUT_MS = 240_000;

let server;       // the build, with the test scripts and a scratch folder
let elsewhere;    // another origin, serving the same test scripts
let browser;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'cinch-page-test-'));
  const testScripts = path.join(sourceRoot, 'tests', 'web', 'scripts') + '/';
  server = await serve(buildDir, {'/tests/': testScripts, '/scratch/': scratch + '/'});
  elsewhere = await serve(buildDir, {'/tests/': testScripts});
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  await elsewhere?.close();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

function filesUnder(folder, prefix = '') {
  return readdirSync(folder).flatMap((name) => (statSync(path.join(folder, name)).isDirectory()
    ? filesUnder(path.join(folder, name), prefix + name + '/') : [prefix + name])).sort();
}

// The player's save as IndexedDB holds it: every file's path and a hash of its bytes.
function savedFolder(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const database = open.result;
      if (!database.objectStoreNames.contains('FILE_DATA')) {
        resolve({});
        return;
      }
      const entries = [];
      const cursor = database.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = async () => {
        if (cursor.result) {
          entries.push([cursor.result.key, cursor.result.value.contents]);
          cursor.result.continue();
          return;
        }
        const saved = {};
        for (const [key, contents] of entries) {
          saved[key] = contents ? Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', contents)),
                                             (byte) => byte.toString(16).padStart(2, '0')).join('') : 'folder';
        }
        database.close();
        resolve(saved);
      };
    };
  }));
}

test('dist/ holds only the page, within 4 MB and 1.8 MB gzipped', () => {
  assert.deepEqual(filesUnder(dist), ['cinch.data', 'cinch.js', 'cinch.wasm', 'fonts/cinch-ui.otf', 'host.js',
                                      'icon.png', 'index.html', 'manifest.webmanifest', 'page.js', 'surround.js', 'sw.js']);
  let raw = 0, gzipped = 0;
  for (const file of filesUnder(dist)) {
    const bytes = readFileSync(path.join(dist, file));
    raw += bytes.length;
    gzipped += gzipSync(bytes, {level: 6}).length;
  }
  assert.ok(raw <= 4_000_000, `dist/ is ${raw} bytes`);
  assert.ok(gzipped <= 1_800_000, `dist/ is ${gzipped} bytes gzipped`);
  const manifest = JSON.parse(readFileSync(path.join(dist, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.every((icon) => filesUnder(dist).includes(icon.src)), 'the icons are in dist/');
});

test('the loading bar shows the bytes as they arrive, from the first paint', async () => {
  const game = await openGame(browser);
  const {page} = game;
  // 2 MB/s: a few seconds of download, sampled at every change of the bar.
  const session = await page.createCDPSession();
  await session.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 20, downloadThroughput: 2_000_000, uploadThroughput: 2_000_000});
  await page.evaluateOnNewDocument(() => {
    window.cinchBarWidths = [];
    document.addEventListener('DOMContentLoaded', () => {
      const bar = document.querySelector('#loading-bar > div');
      window.cinchBarShownAtStart = bar.getBoundingClientRect().height > 0;
      new MutationObserver(() => window.cinchBarWidths.push(parseFloat(bar.style.width)))
        .observe(bar, {attributes: true});
    });
  });
  await page.goto(server.url + 'dist/');
  await page.waitForFunction(() => Module.cinchPage.firstFrameMilliseconds !== null, {timeout: 60_000});
  const [shown, widths] = await page.evaluate(() => [window.cinchBarShownAtStart, window.cinchBarWidths]);
  assert.ok(shown, 'the bar is there from the first paint');
  assert.ok(widths.length >= 10, `the bar moved ${widths.length} times`);
  assert.ok(widths.every((width, i) => i === 0 || width >= widths[i - 1]), 'the bar only grows');
  assert.equal(widths.at(-1), 100);
  assert.ok(widths.filter((width) => width > 0 && width < 100).length >= 5, widths.join(' '));
  // The font was fetched once, for the game and the page's overlay alike.
  const fontFetches = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => entry.name.endsWith('/cinch-ui.otf')).length);
  assert.equal(fontFetches, 1);
  assertClean(game);
  await game.context.close();
});

test('the player\'s page takes no script and no host settings from its link', async () => {
  const game = await openGame(browser);
  const {page} = game;
  await page.goto(server.url + 'dist/?script=scripts/first-session.txt&adsGranted=true&adSeconds=0&channel=oppo&ads=false');
  await waitForShown(page, 'HomePanel', 30_000);
  assert.deepEqual(await page.evaluate(() => Module.arguments), []);
  assert.equal(await page.title(), 'cinch');
  assert.ok(!game.gameLog.some((line) => /SetAdsDefaultEnable|SetAdChannel|SetAllAdsEnable/.test(line)), game.gameLog.join('\n'));
  assert.ok(!server.requests.some((request) => request.includes('first-session')), 'no script was fetched');
  // The page runs under its Content Security Policy (a violation is a console error).
  assertClean(game);
  await game.context.close();
});

test('the test page refuses hostile scripts and overlong values, and never touches the player\'s save', async () => {
  const context = await browser.createBrowserContext();
  // A player with a save: level 1 won.
  const player = await openGame(browser, {context, touch: true});
  await player.page.goto(server.url + 'dist/');
  await waitForShown(player.page, 'HomePanel', 30_000);
  await buckleFirstStrap(player.page);
  await tap(player.page, 'Btn_Go');
  await won(player.page);
  await player.page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await player.page.waitForFunction(() => Module.cinchPage.syncCount > 0, {timeout: 10_000});
  const saved = await savedFolder(player.page);
  assert.ok(Object.keys(saved).length > 1, 'the player has a save');
  await player.page.close();

  writeFileSync(path.join(scratch, 'long.txt'), 'wait 1\n'.repeat(160_000));
  const other = `localhost:${elsewhere.port}/tests/missing-object.txt`;
  const refused = [
    [`http://${other}`, 'is no relative path on this server'],
    [`//${other}`, 'is no relative path on this server'],
    [`/\\${other}`, 'is no relative path on this server'],
    [`${server.url}tests/missing-object.txt`, 'is no relative path on this server'],
    ['data:text/plain,tap%20HomePanel/Btn_Start', 'is no relative path on this server'],
    ['javascript:alert(1)', 'is no relative path on this server'],
    ['/scratch/long.txt', 'is longer than 1048576 bytes'],
  ];
  for (const [script, reason] of refused) {
    const game = await openGame(browser, {context});
    await game.page.goto(server.url + 'test.html?script=' + encodeURIComponent(script));
    const title = await waitForTitle(game.page, 20_000);
    assert.ok(title.startsWith('cinch: script failed: ') && title.endsWith(reason), `${script}: ${title}`);
    assert.match(await game.page.$eval('#loading', (loading) => loading.textContent), /^脚本无法加载：/);
    assert.equal(await game.page.evaluate(() => window.Module.calledRun === true), false, 'the game did not start');
    await game.page.close();
  }
  assert.deepEqual(elsewhere.requests, [], 'nothing was fetched from the other origin');

  // 1.4 MB of channel name: dropped before it reaches the wasm.
  const long = await openGame(browser, {context});
  await long.page.goto(server.url + 'test.html?channel=' + 'x'.repeat(1_400_000));
  await waitForShown(long.page, 'HomePanel', 30_000);
  assert.ok(long.console.includes('cinch test page: ?channel= is 1400000 characters long (at most 256); ignored'));
  assert.ok(!long.gameLog.some((line) => line.includes('SetAdChannel')));
  await long.page.close();

  // A shipped script plays on a scratch save: it starts from level 1 and
  // leaves the player's save as it was.
  const scripted = await openGame(browser, {context});
  await scripted.page.goto(server.url + 'test.html?adsGranted=true&script=scripts/first-session.txt');
  assert.equal(await waitForTitle(scripted.page, SCRIPT_TIMEOUT_MS), 'cinch: script passed');
  assert.deepEqual(await savedFolder(scripted.page), saved, 'the player\'s save is unchanged');
  await context.close();
});

test('a script link that fails or never arrives says so on the page', async () => {
  for (const [script, reason] of [['/tests/no-such-script.txt', '/tests/no-such-script.txt: 404 Not Found'],
                                  ['/stalled/script.txt', '/stalled/script.txt did not arrive within 10 s']]) {
    const game = await openGame(browser);
    await game.page.goto(server.url + 'test.html?script=' + script);
    assert.equal(await waitForTitle(game.page, 30_000), 'cinch: script failed: ' + reason);
    assert.equal(await game.page.$eval('#loading', (loading) => loading.textContent), '脚本无法加载：' + reason);
    assert.ok(await game.page.$eval('#loading', (loading) => loading.getBoundingClientRect().height > 0));
    await game.context.close();
  }
});

test('the second visit starts offline and wins level 1', async () => {
  const own = await serve(buildDir);
  const game = await openGame(browser, {touch: true});
  const {page} = game;
  await page.goto(own.url + 'dist/');
  await waitForShown(page, 'HomePanel', 30_000);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await own.close();

  const fromNetwork = [];
  page.on('response', (response) => {
    if (!response.fromServiceWorker()) fromNetwork.push(response.url());
  });
  await page.reload();
  await waitForShown(page, 'HomePanel', 30_000);
  assert.deepEqual(fromNetwork, []);
  await buckleFirstStrap(page);
  await tap(page, 'Btn_Go');
  assert.deepEqual(await won(page), ['LevelStartOnce LevelID-CarOutSide1', 'LevelStart LevelID-CarOutSide1',
                                     'LevelSuccess LevelID-CarOutSide1']);
  assertClean(game);
  await game.context.close();
});

test('a new build is taken whole at the next visit, and the old one dropped', async () => {
  // A copy of the build to rebuild under a running page: host.js changes,
  // and the page is sealed again as the build does.
  const copy = mkdtempSync(path.join(tmpdir(), 'cinch-build-copy-'));
  cpSync(dist, path.join(copy, 'dist'), {recursive: true});
  const own = await serve(copy);
  const context = await browser.createBrowserContext();
  const caches = (page) => page.evaluate(() => caches.keys());
  const hostScript = (page) => page.evaluate(() => fetch('host.js').then((response) => response.text()));

  const first = await openGame(browser, {context});
  await first.page.goto(own.url + 'dist/');
  await first.page.evaluate(() => navigator.serviceWorker.ready);
  const [oldCache] = await caches(first.page);

  writeFileSync(path.join(copy, 'dist', 'host.js'), readFileSync(path.join(dist, 'host.js'), 'utf8') + '// rebuilt\n');
  const files = filesUnder(path.join(copy, 'dist')).filter((file) => !['index.html', 'sw.js'].includes(file));
  execFileSync(path.join(sourceRoot, 'tools', 'web', 'seal-page'),
               [path.join(sourceRoot, 'app', 'web'), path.join(copy, 'dist'), path.join(copy, 'test.html'), ...files]);

  // While a page of the old build is open, the new one waits: a reload
  // still gets the old build whole.
  await first.page.reload();
  await waitForShown(first.page, 'HomePanel', 30_000);
  assert.ok(!(await hostScript(first.page)).endsWith('// rebuilt\n'));
  await first.page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
                                   {timeout: 30_000, polling: 250});
  await first.page.close();
  // The new worker takes over once the old build's last page is gone: seen
  // from a page outside its scope, which it does not wait for.
  writeFileSync(path.join(copy, 'outside.txt'), 'outside the page\n');
  const outside = await context.newPage();
  await outside.goto(own.url + 'outside.txt');
  await outside.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration('dist/');
    return registration.waiting === null && registration.active?.state === 'activated';
  }, {timeout: 30_000, polling: 250});
  await outside.close();

  const second = await openGame(browser, {context});
  await second.page.goto(own.url + 'dist/');
  await waitForShown(second.page, 'HomePanel', 30_000);
  assert.ok((await hostScript(second.page)).endsWith('// rebuilt\n'));
  const now = await caches(second.page);
  assert.equal(now.length, 1);
  assert.notEqual(now[0], oldCache);
  assertClean(second);
  await context.close();
  await own.close();
  rmSync(copy, {recursive: true, force: true});
});
