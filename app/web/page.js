// The page around the game: the Module that cinch.js starts with, the game's
// log on the console, a scripted session from ?script=PATH, and the UI font
// (fetched once, used by the game and by the page's own host overlay).
//
// ?script=PATH plays a script of the --script format: "scripts/NAME" is one
// of the scripts shipped in the data file, anything else is fetched from the
// server (same origin). When it ends document.title says "cinch: script
// passed" or "cinch: script failed: REASON".
(function () {
  'use strict';
  const query = new URLSearchParams(location.search);
  const script = query.get('script');
  const args = [];  // main's arguments: the Module keeps this very array

  function scriptFailed(reason) { document.title = 'cinch: script failed: ' + reason; }

  // The game's log lines ("[info] ...", "[warning] ...", "[error] ...") keep
  // their level in the text; the console's errors are left to the page and
  // the browser, since the game writes some error-level lines as a matter
  // of course (the level-start report's "111").
  function printLog(line) {
    if (line.startsWith('[info]')) console.log(line);
    else console.warn(line);
  }

  function fetchInto(url, path, what) {
    const name = 'cinch-' + what;
    addRunDependency(name);
    fetch(url).then((response) => {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then((bytes) => {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(bytes));
    }).catch((error) => {
      console.error('cinch: the ' + what + ' could not be fetched: ' + error.message);
      if (what === 'script') scriptFailed(error.message);
    }).finally(() => removeRunDependency(name));
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: printLog,
    printErr: printLog,
    preRun: [function () {
      fetchInto('fonts/cinch-ui.otf', '/fonts/cinch-ui.otf', 'font');
      if (script) {
        if (/^\/?scripts\//.test(script)) {
          args.push('--script', '/' + script.replace(/^\//, ''));
        } else {
          fetchInto(new URL(script, location.href).href, '/tmp/fetched-script.txt', 'script');
          args.push('--script', '/tmp/fetched-script.txt');
        }
      }
    }],
    cinchPage: {
      // Milliseconds from the start of the page's navigation to the game's
      // first rendered frame.
      firstFrameMilliseconds: null,
      firstFrame() {
        this.firstFrameMilliseconds = performance.now();
        document.body.classList.add('running');
      },
      // Another tab of this site holds the data folder: this one does not start.
      folderInUse() {
        console.warn('cinch: the game is already running in another tab of this site; this tab does not start');
        document.getElementById('loading').textContent = '游戏已在另一个标签页中运行';
        if (script) scriptFailed('the game is already running in another tab');
      },
      scriptEnded(reason) {
        if (reason === null) document.title = 'cinch: script passed';
        else scriptFailed(reason);
      },
    },
    onAbort(what) {
      console.error('cinch: the game stopped: ' + what);
      if (script) scriptFailed('the game stopped: ' + what);
    },
  };
  // The page's overlay draws its Chinese with the game's own font.
  const font = new FontFace('cinch-ui', 'url(fonts/cinch-ui.otf)');
  font.load().then((loaded) => document.fonts.add(loaded)).catch(() => {});
  // The sound starts with the first tap (a browser's rule): SDL's audio
  // hands its AudioContext to emscripten's autoResumeAudioContext, which
  // resumes it on the first touch, click or key.
})();
