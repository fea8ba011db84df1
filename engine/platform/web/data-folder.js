// The data folder in the browser: /data on IndexedDB (IDBFS). It is loaded
// before main runs, so the game reads its save as on any other platform,
// and copied back out after every completed save (WebStorage.cpp calls
// Module.cinchPage.syncData) and whenever the page is hidden or left: a
// browser never quits a game, it only hides or kills the tab.
//
// One tab per data folder, as one process per folder on the desktop: two
// tabs would each copy their own record over the other's. A tab that finds
// the folder held by another (Web Locks, per origin) does not start and
// says why (Module.cinchPage.folderInUse).
//
// The test page plays on a scratch folder in memory (Module.cinchScratchSave):
// nothing it does reaches the player's save or takes the player's lock.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (Module.cinchScratchSave) {
    FS.mkdir('/data');
    return;
  }
  addRunDependency('cinch-data-folder');
  function load() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function (error) {
      if (error) console.warn('cinch: the saved data could not be read from IndexedDB: ' + error);
      removeRunDependency('cinch-data-folder');
    });
  }
  if (!navigator.locks) {
    load();
    return;
  }
  navigator.locks.request('cinch-data-folder', {ifAvailable: true}, function (lock) {
    if (!lock) {
      if (Module.cinchPage.folderInUse) Module.cinchPage.folderInUse();
      return undefined;
    }
    load();
    return new Promise(function () {});  // held for the life of the page
  });
});

(function () {
  const page = Module.cinchPage = Module.cinchPage || {};
  let syncing = false;
  let again = false;
  page.syncCount = 0;  // completed copies to IndexedDB, for tests that reload

  // One copy at a time; writes during a copy are taken by one more after it.
  page.syncData = function () {
    if (Module.cinchScratchSave) return;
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
