// SDL sizes the canvas by the device pixel ratio. A 3x phone would render
// every pixel of its screen with 4x multisampling, which costs more than the
// picture gains: the ratio the game sees is capped (Module.cinchMaxPixelRatio,
// 2 by default).
//
// It also pulls in two helpers SDL's audio uses without declaring them
// (without them the page throws "autoResumeAudioContext is not defined").
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__deps: ['$autoResumeAudioContext', '$dynCall'],
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, Module['cinchMaxPixelRatio'] || 2);
  },
});
