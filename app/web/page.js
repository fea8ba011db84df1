// The page around the game: the Module that cinch.js starts with, the game's
// log on the console, the downloads behind the loading bar, the UI font
// (fetched once, used by the game and by the page's own host overlay) and
// the service worker that keeps the build for offline play (sw.js).
//
// The page takes nothing from its URL: a link cannot change a player's game.
// The test page (test.html, outside the deployable folder) sets
// window.cinchTest before this file runs; it adds scripted sessions and host
// settings from the query, on a scratch save (test.js).
(function () {
  'use strict';
  const test = window.cinchTest;
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const loadingBar = document.querySelector('#loading-bar > div');

  // The game's log lines ("[info] ...", "[warning] ...", "[error] ...") keep
  // their level in the text; the console's errors are left to the page and
  // the browser, since the game writes some error-level lines as a matter
  // of course (the level-start report's "111").
  function printLog(line) {
    if (line.startsWith('[info]')) console.log(line);
    else console.warn(line);
  }

  // What the page could not do, in place of the loading bar, for good.
  let failure = null;
  function showFailure(text) {
    failure = failure || text;
    loading.classList.add('failed');
    loadingText.textContent = failure;
  }

  // --- The downloads: the wasm (compiled while it streams), the data file
  // and the font, each counted as its bytes arrive. The build writes their
  // sizes into the page, since a compressed response's length says nothing
  // of the bytes it holds.
  const expected = JSON.parse(document.body.dataset.downloadBytes);
  const total = Object.values(expected).reduce((sum, bytes) => sum + bytes, 0);
  let received = 0;
  function countBytes(bytes) {
    received += bytes;
    const fraction = Math.min(1, received / total);
    loadingBar.style.width = (fraction * 100).toFixed(1) + '%';
    if (!failure) loadingText.textContent = fraction < 1 ? '加载中… ' + Math.floor(fraction * 100) + '%' : '启动中…';
  }

  function download(file) {
    return fetch(file).then((response) => {
      if (!response.ok) throw new Error(file + ': ' + response.status + ' ' + response.statusText);
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          const {done, value} = await reader.read();
          if (done) {
            controller.close();
          } else {
            countBytes(value.length);
            controller.enqueue(value);
          }
        },
      });
      return new Response(counted, {headers: response.headers});
    });
  }

  // The first thing that failed; the game does not start.
  let loadError = null;
  function failed(error) {
    if (loadError) return;
    loadError = error;
    console.error('cinch: the game could not be loaded: ' + error.message);
    showFailure('加载失败，请检查网络后刷新页面');
    if (test) test.loadFailed(error.message);
  }

  const wasm = download('cinch.wasm');
  const data = download('cinch.data').then((response) => response.arrayBuffer());
  const font = download('fonts/cinch-ui.otf').then((response) => response.arrayBuffer());
  wasm.catch(failed);
  font.catch(failed);

  // The build is kept for offline play and the next start, once the game is
  // up: on a slow network its copy must not compete with the first start.
  // The test page plays from the server as it is.
  function keepOffline() {
    if (test || !('serviceWorker' in navigator)) return;
    Module.cinchPage.offlineCopy = navigator.serviceWorker.register('sw.js')
      .then(() => navigator.serviceWorker.ready, (error) => {
        console.warn('cinch: no offline copy: the service worker was not registered: ' + error.message);
      });
  }

  const args = [];  // main's arguments: the Module keeps this very array
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: printLog,
    printErr: printLog,
    instantiateWasm(imports, receive) {
      wasm.then((response) => (response.headers.get('Content-Type') === 'application/wasm'
        ? WebAssembly.instantiateStreaming(response, imports)
        : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports))))
        .then((result) => receive(result.instance, result.module), failed);
      return {};
    },
    // The data file's loader asks for it as cinch.js starts, which is why
    // cinch.js is added once the data is in.
    preloadedData: null,
    getPreloadedPackage(name) { return name === 'cinch.data' ? this.preloadedData : null; },
    preRun: [function () {
      addRunDependency('cinch-font');
      font.then((bytes) => {
        FS.mkdirTree('/fonts');
        FS.writeFile('/fonts/cinch-ui.otf', new Uint8Array(bytes));
        removeRunDependency('cinch-font');
      }, failed);
    }],
    cinchPage: {
      showFailure: showFailure,
      // Milliseconds from the start of the page's navigation to the game's
      // first rendered frame.
      firstFrameMilliseconds: null,
      // Settles once the build is kept for offline play (or could not be).
      offlineCopy: null,
      firstFrame() {
        this.firstFrameMilliseconds = performance.now();
        document.body.classList.add('running');
        keepOffline();
      },
      // Another tab of this site holds the data folder: this one does not start.
      folderInUse() {
        console.warn('cinch: the game is already running in another tab of this site; this tab does not start');
        showFailure('游戏已在另一个标签页中运行');
      },
    },
    onAbort(what) {
      console.error('cinch: the game stopped: ' + what);
    },
  };
  if (test) test.setUp(Module, args);

  data.then((bytes) => {
    Module.preloadedData = bytes;
    const glue = document.createElement('script');
    glue.src = 'cinch.js';
    glue.onerror = () => failed(new Error('cinch.js could not be loaded'));
    document.body.append(glue);
  }, failed);

  // The page's overlay draws its Chinese with the game's own font.
  font.then((bytes) => document.fonts.add(new FontFace('cinch-ui', bytes)), () => {});
  // A long press or right click on the game opens no menu.
  Module.canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // The sound starts with the first tap (a browser's rule): SDL's audio
  // hands its AudioContext to emscripten's autoResumeAudioContext, which
  // resumes it on the first touch, click or key.
})();
