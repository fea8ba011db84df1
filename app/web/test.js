// The test page (test.html, beside the deployable folder, never in it): the
// game as the player's page has it, plus the instruments tests and tools
// drive it with, on a scratch save in memory that no player's progress is in:
//
//   ?script=PATH   plays a script of the --script format: "scripts/NAME" is
//                  one of the shipped scripts, anything else a relative path
//                  on this server (no other origin, no data: or other
//                  scheme), at most 1 MB, fetched within 10 s. When it ends
//                  document.title says "cinch: script passed" or
//                  "cinch: script failed: REASON".
//   ?channel= ?ads= ?adsGranted= ?adSeconds=   host settings (host.js).
//
// Query values longer than 256 characters are dropped with a warning: they
// are passed into the wasm on its stack.
(function () {
  'use strict';
  const MAX_QUERY_VALUE = 256;
  const MAX_SCRIPT_BYTES = 1 << 20;
  const SCRIPT_TIMEOUT_MS = 10_000;
  const SCRIPT_FILE = '/tmp/fetched-script.txt';
  // Where the page is: test.html's own folder, not dist/ that its base names.
  const pageUrl = location.href;

  const query = new URLSearchParams();
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (value.length <= MAX_QUERY_VALUE) query.set(name, value);
    else console.warn('cinch test page: ?' + name + '= is ' + value.length + ' characters long (at most ' + MAX_QUERY_VALUE + '); ignored');
  }
  const script = query.get('script');

  function scriptFailed(reason) {
    document.title = 'cinch: script failed: ' + reason;
  }

  // The script's URL on this server, or throws why it is refused.
  function scriptUrl(path) {
    const shipped = /^\/?scripts\/[\w.-]+$/.test(path);
    if (!shipped && (/^[a-z][\w+.-]*:/i.test(path) || /^[\\/]{2}/.test(path) || path.includes('\\'))) {
      throw new Error(path + ' is no relative path on this server');
    }
    const url = new URL(shipped ? path.replace(/^\//, '') : path, pageUrl);
    if (url.origin !== location.origin) throw new Error(path + ' is not on this server');
    return url;
  }

  async function fetchScript(path) {
    const url = scriptUrl(path);
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), SCRIPT_TIMEOUT_MS);
    try {
      const response = await fetch(url, {mode: 'same-origin', redirect: 'error', signal: abort.signal});
      if (!response.ok) throw new Error(path + ': ' + response.status + ' ' + response.statusText);
      const reader = response.body.getReader();
      const parts = [];
      let length = 0;
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        length += value.length;
        if (length > MAX_SCRIPT_BYTES) {
          abort.abort();
          throw new Error(path + ' is longer than ' + MAX_SCRIPT_BYTES + ' bytes');
        }
        parts.push(value);
      }
      return new Blob(parts).arrayBuffer();
    } catch (error) {
      if (abort.signal.aborted && error.name === 'AbortError') {
        throw new Error(path + ' did not arrive within ' + SCRIPT_TIMEOUT_MS / 1000 + ' s');
      }
      throw error;
    } finally {
      clearTimeout(timer);
    }
  }

  window.cinchTest = {
    query: query,
    setUp(module, args) {
      module.cinchScratchSave = true;
      const page = module.cinchPage;
      page.scriptEnded = (reason) => {
        if (reason === null) document.title = 'cinch: script passed';
        else scriptFailed(reason);
      };
      const folderInUse = page.folderInUse;
      page.folderInUse = () => {
        folderInUse.call(page);
        if (script) scriptFailed('the game is already running in another tab');
      };
      const onAbort = module.onAbort;
      module.onAbort = (what) => {
        onAbort(what);
        if (script) scriptFailed('the game stopped: ' + what);
      };
      if (script === null) return;
      const fetched = fetchScript(script);
      // The game waits for its script; without one it does not start.
      fetched.catch((error) => {
        console.warn('cinch test page: the script was not played: ' + error.message);
        page.showFailure('脚本无法加载：' + error.message);
        scriptFailed(error.message);
      });
      args.push('--script', SCRIPT_FILE);
      module.preRun.push(() => {
        addRunDependency('cinch-script');
        fetched.then((bytes) => {
          FS.mkdirTree('/tmp');
          FS.writeFile(SCRIPT_FILE, new Uint8Array(bytes));
          removeRunDependency('cinch-script');
        }, () => {});
      });
    },
    loadFailed(reason) {
      if (script) scriptFailed('the game could not be loaded: ' + reason);
    },
  };
})();
