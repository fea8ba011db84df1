/*
 * Links the engine's input and frame hooks to functions the page may set on window.cinchHost;
 * where one is absent, the call answers 0 or does nothing. A press asks the page whether it covers
 * the game, and the answer is kept until the release, which then becomes a tap on the page or is
 * ignored here.
 */
#include "app/WebHostView.h"

#include <emscripten.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace {

EM_JS(int, cinch_page_covers_game, (),
      { return window.cinchHost && window.cinchHost.coversGame && window.cinchHost.coversGame() ? 1 : 0; });

// x and y as fractions of the canvas, from its top left.
EM_JS(void, cinch_page_tap, (double x, double y), {
    if (window.cinchHost && window.cinchHost.tapAt) window.cinchHost.tapAt(x, y);
});

// edge: 0 the top, 1 the bottom.
EM_JS(double, cinch_page_inset_fraction, (int edge),
      { return window.cinchHost && window.cinchHost.insetFraction ? window.cinchHost.insetFraction(edge) : 0; });

EM_JS(void, cinch_page_advance, (double deltaTime, double gameTime), {
    if (window.cinchHost && window.cinchHost.advance) window.cinchHost.advance(deltaTime, gameTime);
});

}  // namespace

namespace cinch {

bool WebHostView::takePointerPress(engine::Vec2) {
    pressTaken_ = cinch_page_covers_game() != 0;
    return pressTaken_;
}

void WebHostView::pointerReleased(engine::Vec2 screen) {
    // A press the page did not take must not tap it on release, even if it covers the game by
    // then.
    if (!pressTaken_) return;
    pressTaken_ = false;
    // Screen points run from the bottom left.
    cinch_page_tap(screen.x / engine::Screen::width(), 1.0 - screen.y / engine::Screen::height());
}

void WebHostView::advance(float deltaTime) {
    cinch_page_advance(deltaTime, engine::Time::time());
    // The page gives fractions of the height: 0.05 of 2000 pixels is an inset of 100.
    const auto height = float(engine::Screen::height());
    engine::Screen::setInsets(
        {float(cinch_page_inset_fraction(0)) * height, float(cinch_page_inset_fraction(1)) * height});
}

}  // namespace cinch
