// The page's start on a phone's network (bench/web/run, or on its own:
// node bench/web/throttled-start.mjs [BUILD_DIR [PAGE]], PAGE dist/ by
// default): milliseconds from navigation to the first rendered frame with
// Chrome DevTools' Fast 4G and Slow 4G throttling, served gzipped, on a
// first visit (empty cache, no service worker). Prints one JSON object.
import path from 'node:path';
import {serve, launch, openGame, sourceRoot} from '../../tests/web/harness.mjs';

const buildDir = process.argv[2] || process.env.CINCH_WEB_BUILD || path.join(sourceRoot, 'build-web');
const pagePath = process.argv[3] || 'dist/';
const runs = Number(process.env.REPEATS || 3);

// DevTools' presets (bytes per second, milliseconds).
const networks = {
  'Fast 4G': {latency: 165, downloadThroughput: (9 * 1024 * 1024 * 0.9) / 8, uploadThroughput: (1.5 * 1024 * 1024 * 0.9) / 8},
  'Slow 4G': {latency: 562.5, downloadThroughput: (1.6 * 1024 * 1024 * 0.9) / 8, uploadThroughput: (750 * 1024 * 0.9) / 8},
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve(buildDir, {}, {gzip: true});
const browser = await launch();
try {
  const result = {build: buildDir, page: pagePath, runs};
  for (const [name, conditions] of Object.entries(networks)) {
    const times = [];
    for (let i = 0; i < runs; ++i) {
      const game = await openGame(browser);
      const session = await game.page.createCDPSession();
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions', {offline: false, ...conditions});
      await game.page.goto(server.url + pagePath);
      await game.page.waitForFunction(() => window.Module?.cinchPage?.firstFrameMilliseconds != null,
                                      {timeout: 120_000, polling: 100});
      times.push(Math.round(await game.page.evaluate(() => Module.cinchPage.firstFrameMilliseconds)));
      await game.context.close();
    }
    result[name] = {medianFirstFrameMs: median(times), runsMs: times};
  }
  console.log(JSON.stringify(result, null, 2));
} finally {
  await browser.close();
  await server.close();
}
