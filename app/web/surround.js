// What the page shows around the portrait game where the screen is wider
// than its 9:16 column (a tablet, a desktop window, a phone held sideways):
// the sides show the scene's own sky and ground, a blurred stretch of the
// column's outer edges, refreshed a few times a second; and a phone held
// sideways is asked to turn back upright, the game pausing meanwhile as
// for a hidden page.
(function () {
  'use strict';
  const EDGE = 0.04;          // of the column's width, each side
  const FRAMES_PER_COPY = 10;
  let backdrop = null;
  let frames = 0;

  // The copy must be taken in the frame that drew the canvas: once the
  // browser has shown it, a WebGL canvas's picture is gone.
  function frameDrawn() {
    if (++frames % FRAMES_PER_COPY !== 1) return;
    const canvas = document.getElementById('canvas');
    if (!backdrop) backdrop = document.getElementById('backdrop');
    if (!canvas || !backdrop) return;
    if (canvas.getBoundingClientRect().width >= window.innerWidth - 1) return;  // no sides to fill
    const context = backdrop.getContext('2d');
    const half = backdrop.width / 2, edge = Math.max(1, Math.round(canvas.width * EDGE));
    context.drawImage(canvas, 0, 0, edge, canvas.height, 0, 0, half, backdrop.height);
    context.drawImage(canvas, canvas.width - edge, 0, edge, canvas.height, half, 0, half, backdrop.height);
  }

  const sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 500px)');
  function turned() {
    document.body.classList.toggle('sideways', sideways.matches);
    if (window.Module && Module.calledRun && !document.hidden) Module._cinch_page_visible(sideways.matches ? 0 : 1);
  }
  sideways.addEventListener('change', turned);
  document.addEventListener('DOMContentLoaded', turned);

  window.cinchSurround = {frameDrawn};
})();
