// SDL sizes the canvas by the device pixel ratio, capped by
// Module.cinchMaxPixelRatio (3 by default), which the game lowers when its
// frames do not keep up (app/PixelRatioGovernor.h).
//
// It also pulls in two helpers SDL's audio uses without declaring them
// (without them the page throws "autoResumeAudioContext is not defined").
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__deps: ['$autoResumeAudioContext', '$dynCall'],
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, Module['cinchMaxPixelRatio'] || 3);
  },
});
