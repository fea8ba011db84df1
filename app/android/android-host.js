// The host the game runs in inside the Android app: in the APK this file
// stands where the browser's simulated host (host.js) stands in the page.
// It answers the game's host classes by name through the bridge
// (window.cinchHostClasses, engine/platform/web/host-bridge.js) by calling
// the app's Java object, window.cinchAndroidHost (HostBridge.java), under
// the same names: the activity's IsADEnable, OnExitGame, MoreGame and
// OnAboutInfo; "com.ad.AdCall"'s showAd and closeAd; "com.ad.AdEvent"'s
// setAdInterface; "android.widget.Toast"; "com.lumerix.UMEvent"'s events.
//
// What the app hands the game (the SDK's callbacks, the messages to
// "ADInterface", pause and resume, the back key) arrives through
// window.cinchAndroid.receive and is delivered inside the game's next frame
// (advance), in the order it came, as a phone host's calls reach the
// game's main thread.
(function () {
  'use strict';
  const java = window.cinchAndroidHost;
  if (!java) {
    console.error('cinch: the Android host object is missing; the game runs without its host');
    return;
  }

  let callbacks = null;        // the game's "com.ad.AdEventInterface"
  let settingsPushed = false;
  let uiThreadQueue = [];      // runnables the game handed to runOnUiThread
  let received = [];           // what the app sent, for the next frame

  function bridge() { return window.Module && Module.cinchBridge; }

  function deliver(item) {
    const [kind, ...rest] = item;
    if (kind === 'callback') {
      const [method, adType, adSpot] = rest;
      if (!callbacks) return;
      try {
        callbacks[method](adType, adSpot);
      } catch (error) {
        console.error('Android host: the game\'s ' + method + ' failed: ' + error.message);
      }
    } else if (kind === 'message') {
      bridge().sendMessage(rest[0], rest[1], rest[2]);
    } else if (kind === 'visible') {
      // As a hidden tab: the game pauses and saves; its clock stands until shown again.
      if (Module._cinch_page_visible) Module._cinch_page_visible(rest[0] ? 1 : 0);
      if (!rest[0] && Module.cinchPage && Module.cinchPage.syncData) Module.cinchPage.syncData();
    } else if (kind === 'back') {
      pressBack();
    } else {
      console.warn('Android host: the app sent ' + JSON.stringify(item) + ', which names nothing it may send; dropped');
    }
  }

  // The back key reaches the game as the Escape key, which its back test reads.
  function pressBack() {
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, {key: 'Escape', code: 'Escape', bubbles: true, cancelable: true});
      // Chromium leaves keyCode 0 on made events; SDL reads the key from it.
      Object.defineProperty(event, 'keyCode', {get: () => 27});
      Object.defineProperty(event, 'which', {get: () => 27});
      window.dispatchEvent(event);
    }
  }

  const activity = {
    className: 'com.cinch.player.GameActivity',
    IsADEnable(adSpot) { return java.IsADEnable(adSpot); },
    runOnUiThread(runnable) { uiThreadQueue.push(runnable); },
    OnExitGame() { java.OnExitGame(); },
    MoreGame() { java.MoreGame(); },
    OnAboutInfo() { java.OnAboutInfo(); },
  };

  const adCall = {
    className: 'com.ad.AdCall',
    showAd(adType, adSpot, mark) { java.showAd(adType, adSpot, mark); },
    closeAd(adType, adSpot, mark) { java.closeAd(adType, adSpot, mark); },
  };

  const adEvent = {
    className: 'com.ad.AdEvent',
    setAdInterface(proxy) {
      callbacks = proxy;
      java.setAdInterface();
    },
  };

  const analytics = {
    className: 'com.lumerix.UMEvent',
    SendEvent(name, parameters) { java.SendEvent(name, parameters); },
    gameEvent(name, parameters) { java.gameEvent(name, parameters); },
    StartLevel(level) { java.StartLevel(level); },
    FailLevel(level) { java.FailLevel(level); },
    FinishLevel(level) { java.FinishLevel(level); },
    PayEvent(...args) {
      if (args.length === 3) java.PayEvent(args[0], args[1], args[2]);
      else java.PayEventItem(args[0], args[1], args[2], args[3], args[4]);
    },
    pageStart(pageName) { java.pageStart(pageName); },
    pageEnd(pageName) { java.pageEnd(pageName); },
  };

  window.cinchHostClasses = {
    'com.cinch.player.GamePlayer': {currentActivity: activity},
    'com.ad.AdCall': {getInstance() { return adCall; }},
    'com.ad.AdEvent': {getInstance() { return adEvent; }},
    'android.widget.Toast': {
      LENGTH_SHORT: 0,
      LENGTH_LONG: 1,
      makeText(context, text, duration) {
        return {className: 'android.widget.Toast', show() { java.showToast(text, duration); }};
      },
    },
    'com.lumerix.UMEvent': {getInstance() { return analytics; }},
  };

  window.cinchAndroid = {
    // From the app (PageCall.java): one JSON array per call.
    receive(item) {
      if (Array.isArray(item) && typeof item[0] === 'string') received.push(item);
      else console.warn('Android host: the app sent something that is no call; dropped');
    },
  };

  // The game's side (app/WebHostView.cpp).
  window.cinchHost = {
    advance(deltaTime, time) {
      if (!settingsPushed && Module.ccall('cinch_object_exists', 'number', ['string'], ['PlatformSetting'])) {
        settingsPushed = true;
        for (const [method, text] of JSON.parse(java.settingMessages())) bridge().sendMessage('PlatformSetting', method, text);
      }
      const runnables = uiThreadQueue;
      uiThreadQueue = [];
      for (const runnable of runnables) {
        try {
          runnable.run();
        } catch (error) {
          console.error('Android host: a runnable failed: ' + error.message);
        }
      }
      const items = received;
      received = [];
      for (const item of items) deliver(item);
    },
    // While the app's full-screen ad shows, the game beneath gets no presses.
    coversGame() { return java.coversGame(); },
  };
})();
