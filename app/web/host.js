// The host the game runs in in the browser: a simulated phone host, like the
// desktop one, answering the same host classes by name through the bridge
// (window.cinchHostClasses, engine/platform/web/host-bridge.js):
//   the player class and its activity, the ad SDK ("com.ad.AdCall",
//   "com.ad.AdEvent"), toasts ("android.widget.Toast") and the analytics
//   class ("com.lumerix.UMEvent").
// Full-screen ads play with a countdown in game time and a close button;
// native and banner kinds show a labelled placeholder with a close mark;
// toasts and notices show over the game. Analytics calls go as JSON lines to
// analytics.jsonl in the data folder, to the console and to
// window.cinchEvents. The player's page has the phone's defaults; the test
// page (test.js) takes settings from its query:
//   ?channel=XIAOMI|4  &ads=true|false  &adsGranted=true|false  &adSeconds=5
// Everything the host does to the game (callbacks, messages) happens inside
// the game's frame (advance), as the desktop host's does.
(function () {
  'use strict';
  const LONG_TOAST_SECONDS = 3.5;
  const SHORT_TOAST_SECONDS = 2.0;
  const NOTICE_SECONDS = 2.0;
  const DEFAULT_AD_SECONDS = 5.0;
  const FULL_SCREEN = ['RewardVideoAD', 'SceneVideoAD', 'InsertAD', 'CPAD'];
  const PLACEHOLDERS = ['NativeStartAD', 'NativeAD_L', 'NativeAD_M', 'NativeAD_S', 'BannerStartAD'];
  const CLOSED_BY = {NativeAD_L_End: 'NativeAD_L', NativeAD_M_End: 'NativeAD_M', NativeAD_S_End: 'NativeAD_S',
                     BannerEndAD: 'BannerStartAD', NativeEndAD: 'NativeStartAD'};

  const query = window.cinchTest ? window.cinchTest.query : new URLSearchParams();
  function boolSetting(name) {
    const text = query.get(name);
    if (text === null) return undefined;
    if (/^(true|1|yes)$/i.test(text)) return true;
    if (/^(false|0|no)$/i.test(text)) return false;
    console.warn('cinch host: ?' + name + '=' + text + ' is neither true nor false; ignored');
    return undefined;
  }
  const settings = {
    channel: query.get('channel'),
    adsEnabled: boolSetting('ads'),
    adsGrantedByDefault: boolSetting('adsGranted'),
    adSeconds: DEFAULT_AD_SECONDS,
  };
  if (query.has('adSeconds')) {
    const seconds = Number(query.get('adSeconds'));
    if (Number.isFinite(seconds) && seconds >= 0) settings.adSeconds = seconds;
    else console.warn('cinch host: ?adSeconds=' + query.get('adSeconds') + ' is no number of seconds; ignored');
  }

  const events = window.cinchEvents = [];
  let gameTime = 0;
  let settingsPushed = false;
  let callbacks = null;           // the game's "com.ad.AdEventInterface"
  let fullScreen = null;          // {adType, adSpot, secondsLeft}
  let placeholders = [];          // [{adType, adSpot}]
  let notices = [];               // [{text, secondsLeft}]
  let uiThreadQueue = [];
  let pending = [];               // what the player did in the page, done in the next frame

  function log(text) { console.log('Browser host: ' + text); }
  function bridge() { return window.Module && Module.cinchBridge; }
  function message(object, method, text) { bridge().sendMessage(object, method, text); }
  function notice(text, seconds) {
    log('notice: ' + text);
    notices.push({text: text, secondsLeft: seconds});
    render();
  }

  function callback(method, adType, adSpot) {
    if (!callbacks) return;
    try {
      callbacks[method](adType, adSpot);
    } catch (error) {
      console.error('Browser host: the game\'s ' + method + ' failed: ' + error.message);
    }
  }

  // The messages a phone host pushes once the game is up, in the desktop host's order.
  function settingMessages() {
    const messages = [];
    if (settings.channel !== null) {
      const channel = Module.ccall('cinch_parse_channel', 'number', ['string'], [settings.channel]);
      if (channel === -2147483648) console.warn('cinch host: ?channel=' + settings.channel + ' names no channel; ignored');
      else messages.push(['SetAdChannel', String(channel)]);
    }
    const bool = (value) => (value ? 'True' : 'False');
    if (settings.adsEnabled !== undefined) messages.push(['SetAllAdsEnable', bool(settings.adsEnabled)]);
    if (settings.adsGrantedByDefault !== undefined) messages.push(['SetAdsDefaultEnable', bool(settings.adsGrantedByDefault)]);
    return messages;
  }

  const activity = {
    className: 'com.cinch.player.GameActivity',
    IsADEnable(adSpot) { return settings.adsEnabled !== false; },
    runOnUiThread(runnable) { uiThreadQueue.push(runnable); },
    OnExitGame() { log('the game asked to exit'); notice('退出游戏：关闭浏览器标签页即可', NOTICE_SECONDS); },
    MoreGame() { log('more games'); notice('更多游戏：网页版没有游戏中心', NOTICE_SECONDS); },
    OnAboutInfo() { log('about'); notice('关于：cinch 网页版', NOTICE_SECONDS); },
  };

  const adService = {
    className: 'com.ad.AdCall',
    showAd(adType, adSpot, mark) {
      if (FULL_SCREEN.includes(adType)) {
        if (fullScreen) {
          // One full-screen ad at a time, as on a phone.
          callback('onAdShowFail', adType, adSpot);
          message('ADInterface', 'FailAdvertisement', '');
          return;
        }
        fullScreen = {adType: adType, adSpot: adSpot, secondsLeft: settings.adSeconds};
        callback('onAdLoad', adType, adSpot);
        callback('onAdShow', adType, adSpot);
        if (settings.adSeconds <= 0) finishFullScreen(true);
      } else if (PLACEHOLDERS.includes(adType)) {
        const same = placeholders.find((shown) => shown.adType === adType);
        if (same) same.adSpot = adSpot;
        else placeholders.push({adType: adType, adSpot: adSpot});
        callback('onAdLoad', adType, adSpot);
        callback('onAdShow', adType, adSpot);
      } else if (CLOSED_BY[adType]) {
        this.closeAd(adType, adSpot, mark);
      } else {
        console.warn('Browser host: no ad of kind ' + adType + ' to show');
        callback('onAdShowFail', adType, adSpot);
      }
      render();
    },
    closeAd(adType, adSpot, mark) {
      placeholders = placeholders.filter((shown) => shown.adType !== CLOSED_BY[adType]);
      render();
    },
  };

  function finishFullScreen(watched) {
    const ad = fullScreen;
    fullScreen = null;
    render();
    if (!watched) log('the player closed ' + ad.adType + ' at ' + ad.adSpot + ' early');
    if (watched) callback('onUserReward', ad.adType, ad.adSpot);
    callback('onAdClose', ad.adType, ad.adSpot);
    message('ADInterface', watched ? 'FinishAdvertisement' : 'FailAdvertisement', '');
  }

  function closePlaceholder(adType) {
    const shown = placeholders.find((placeholder) => placeholder.adType === adType);
    if (!shown) return;
    placeholders = placeholders.filter((placeholder) => placeholder !== shown);
    render();
    callback('onAdClose', shown.adType, shown.adSpot);
  }

  const adEventRegistration = {
    className: 'com.ad.AdEvent',
    setAdInterface(proxy) { callbacks = proxy; },
  };

  function analyticsFile() { return '/data/analytics.jsonl'; }
  function record(method, args) {
    events.push({method: method, arguments: args});
    const line = JSON.stringify({time: new Date().toISOString(), gameTime: gameTime, method: method, arguments: args});
    console.log('analytics: ' + line);
    try {
      const stream = Module.FS.open(analyticsFile(), 'a');
      const bytes = new TextEncoder().encode(line + '\n');
      Module.FS.write(stream, bytes, 0, bytes.length);
      Module.FS.close(stream);
    } catch (error) {
      console.warn('Browser host: could not append to ' + analyticsFile() + ': ' + error);
    }
  }
  const analytics = {className: 'com.lumerix.UMEvent'};
  for (const method of ['SendEvent', 'gameEvent', 'StartLevel', 'FailLevel', 'FinishLevel', 'PayEvent',
                        'pageStart', 'pageEnd']) {
    analytics[method] = (...args) => record(method, args);
  }

  window.cinchHostClasses = {
    'com.cinch.player.GamePlayer': {currentActivity: activity},
    'com.ad.AdCall': {getInstance() { return adService; }},
    'com.ad.AdEvent': {getInstance() { return adEventRegistration; }},
    'android.widget.Toast': {
      LENGTH_SHORT: 0,
      LENGTH_LONG: 1,
      makeText(context, text, duration) {
        const seconds = duration === 1 ? LONG_TOAST_SECONDS : SHORT_TOAST_SECONDS;
        return {className: 'android.widget.Toast', show() { notice(text, seconds); }};
      },
    },
    'com.lumerix.UMEvent': {getInstance() { return analytics; }},
  };

  // --- Where the host's pictures sit: in the game's canvas units (the
  // column's width is 1080 of them), as the desktop host places its own,
  // above the screen's safe-area insets (a home indicator, a notch), and
  // never smaller than a finger's 44 CSS px. The game keeps its controls
  // out of the insets and the banner's slot (reported by insetFraction).
  const BANNER_MIN_HEIGHT = 50;  // CSS px: a phone banner's 320x50
  const NATIVE_MIN_HEIGHT = 56;
  const FINGER = 44;
  let slots = null;               // cached until the viewport changes
  let safeAreaProbe = null;
  window.addEventListener('resize', () => { slots = null; render(); });

  function safeAreaInsets() {
    if (!safeAreaProbe) {
      safeAreaProbe = document.createElement('div');
      safeAreaProbe.style.cssText = 'position: fixed; visibility: hidden; pointer-events: none; ' +
        'padding: env(safe-area-inset-top, 0px) 0 env(safe-area-inset-bottom, 0px);';
      document.body.append(safeAreaProbe);
    }
    const style = getComputedStyle(safeAreaProbe);
    return {top: parseFloat(style.paddingTop) || 0, bottom: parseFloat(style.paddingBottom) || 0};
  }

  // CSS px from the column's top and bottom edges.
  function currentSlots() {
    if (slots) return slots;
    const canvas = document.getElementById('canvas');
    if (!canvas) return null;
    const box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return null;
    const unit = Math.min(box.width / 1080, box.height / 1920);
    const insets = safeAreaInsets();
    const top = Math.max(0, insets.top - box.top);
    const bottom = Math.max(0, insets.bottom - (window.innerHeight - box.bottom));
    const gap = 10 * unit;
    const bannerHeight = Math.max(BANNER_MIN_HEIGHT, 110 * unit);
    const band = bottom + gap + bannerHeight + gap;
    // Native cards sit above the home panel's bottom row, which the game
    // lifts by as much as the band reaches past the 130 units it keeps clear.
    const lift = Math.max(0, band - 130 * unit);
    slots = {
      height: box.height, top, band,
      banner: {bottom: bottom + gap, height: bannerHeight, side: 40 * unit},
      native: {bottom: 340 * unit + lift, height: Math.max(NATIVE_MIN_HEIGHT, 140 * unit), side: 90 * unit},
      closeTop: Math.max(0.06 * box.height, top + 8),
    };
    return slots;
  }

  function place(element, slot) {
    element.style.bottom = slot.bottom + 'px';
    element.style.height = slot.height + 'px';
    element.style.left = element.style.right = slot.side + 'px';
  }

  // --- What the player sees: drawn in the page over the canvas.
  let layer = null;
  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }
  function wholeSecondsLeft(secondsLeft) { return Math.max(1, Math.ceil(secondsLeft - 1e-4)); }

  function render() {
    if (!layer) layer = document.getElementById('host-layer');
    if (!layer) return;
    layer.replaceChildren();
    const at = currentSlots();
    for (const placeholder of placeholders) {
      const banner = placeholder.adType === 'BannerStartAD';
      const box = element('div', banner ? 'ad-banner' : 'ad-native');
      if (at) place(box, banner ? at.banner : at.native);
      const names = placeholder.adType + ' · ' + placeholder.adSpot;
      if (banner) {
        box.append(element('span', '', '横幅广告 · ' + names));
      } else {
        box.append(element('strong', '', '原生广告'), element('span', '', names));
      }
      const close = element('button', 'ad-close-mark', '×');
      close.setAttribute('aria-label', '关闭');
      close.addEventListener('click', () => pending.push(() => closePlaceholder(placeholder.adType)));
      close.style.width = close.style.height = FINGER + 'px';
      box.append(close);
      layer.append(box);
    }
    if (fullScreen) {
      const veil = element('div', 'ad-veil');
      veil.id = 'ad-full-screen';
      const card = element('div', 'ad-card');
      card.append(element('div', 'ad-title', '广告'), element('div', 'ad-names', fullScreen.adType + ' · ' + fullScreen.adSpot),
                  element('div', 'ad-countdown', String(wholeSecondsLeft(fullScreen.secondsLeft))),
                  element('div', 'ad-caption', '秒后结束'));
      const close = element('button', 'ad-close', '×');
      close.id = 'ad-close';
      if (at) close.style.top = at.closeTop + 'px';
      close.setAttribute('aria-label', '关闭广告');
      close.addEventListener('click', () => pending.push(() => { if (fullScreen) finishFullScreen(false); }));
      veil.append(card, close);
      layer.append(veil);
    }
    const stack = element('div', 'notices');
    for (const shown of notices) stack.append(element('div', 'notice', shown.text));
    layer.append(stack);
  }

  // --- The game's side (app/WebHostView.cpp).
  window.cinchHost = {
    settings: settings,
    // Once per frame, inside it, with the frame's game time step.
    advance(deltaTime, time) {
      gameTime = time;
      if (!settingsPushed && Module.ccall('cinch_object_exists', 'number', ['string'], ['PlatformSetting'])) {
        settingsPushed = true;
        for (const [method, text] of settingMessages()) message('PlatformSetting', method, text);
      }
      const runnables = uiThreadQueue;
      uiThreadQueue = [];
      for (const runnable of runnables) {
        try {
          runnable.run();
        } catch (error) {
          console.error('Browser host: a runnable failed: ' + error.message);
        }
      }
      const done = pending;
      pending = [];
      for (const action of done) action();
      if (fullScreen) {
        const shownSeconds = wholeSecondsLeft(fullScreen.secondsLeft);
        fullScreen.secondsLeft -= deltaTime;
        if (fullScreen.secondsLeft <= 0) finishFullScreen(true);
        else if (wholeSecondsLeft(fullScreen.secondsLeft) !== shownSeconds) render();
      }
      if (notices.length) {
        for (const shown of notices) shown.secondsLeft -= deltaTime;
        const before = notices.length;
        notices = notices.filter((shown) => shown.secondsLeft > 0);
        if (notices.length !== before) render();
      }
    },
    // The bands along the canvas's top and bottom (0, 1) the game keeps its
    // controls out of, as fractions of its height.
    insetFraction(edge) {
      const at = currentSlots();
      if (!at) return 0;
      return (edge === 0 ? at.top : at.band) / at.height;
    },
    // While the full-screen ad shows, the game beneath gets no presses.
    coversGame() { return fullScreen !== null; },
    // A scripted tap the game let through to the page, as fractions of the
    // canvas: it presses what the page shows there.
    tapAt(x, y) {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      const under = document.elementFromPoint(box.left + x * box.width, box.top + y * box.height);
      if (under && under.tagName === 'BUTTON') under.click();
    },
  };
})();
