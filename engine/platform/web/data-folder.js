// The data folder in the browser: /data on IndexedDB (IDBFS). It is loaded
// before main runs, so the game reads its save as on any other platform,
// and copied back out after every completed save (WebStorage.cpp calls
// Module.cinchPage.syncData) and whenever the page is hidden or left: a
// browser never quits a game, it only hides or kills the tab.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('cinch-data-folder');
  FS.syncfs(true, function (error) {
    if (error) console.warn('cinch: the saved data could not be read from IndexedDB: ' + error);
    removeRunDependency('cinch-data-folder');
  });
});

(function () {
  const page = Module.cinchPage = Module.cinchPage || {};
  let syncing = false;
  let again = false;
  page.syncCount = 0;  // completed copies to IndexedDB, for tests that reload

  // One copy at a time; writes during a copy are taken by one more after it.
  page.syncData = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('cinch: the data folder could not be written to IndexedDB: ' + error);
      else page.syncCount++;
      if (again) {
        again = false;
        page.syncData();
      }
    });
  };

  function hidden() {
    // The game hears a pause (and saves, which syncs); sync anyway for what
    // was written without a save.
    if (Module._cinch_page_visible) Module._cinch_page_visible(0);
    page.syncData();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
    else if (Module._cinch_page_visible) Module._cinch_page_visible(1);
  });
  window.addEventListener('pagehide', hidden);
})();
