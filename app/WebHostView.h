#pragma once
// The browser page's simulated host (app/web/host.js) as the frame sees it,
// where the desktop host's view stands (before the widgets): the page's ads
// count down in game time, so the host hears each frame's time step here;
// and while the page's full-screen ad covers the game, presses that reach
// the game (a script's taps) are taken, as the page's overlay takes a
// finger's. A scripted release is handed to the page at the same point, so
// a script can tap the ad's close button. The page's safe-area insets and
// its banner slot become the screen's insets, which the widgets keep their
// controls out of. Web build only.
#include "engine/core/EngineSystem.h"

namespace cinch {

class WebHostView final : public engine::EngineSystem {
public:
    bool takePointerPress(engine::Vec2 screen) override;
    void pointerReleased(engine::Vec2 screen) override;
    void advance(float deltaTime) override;

private:
    bool pressTaken_ = false;
};

}  // namespace cinch
