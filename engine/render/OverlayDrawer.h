#pragma once
// Something that draws into the 2D overlay each frame (the UI canvas).
// Registered drawers are asked in registration order, after the 3D scene.
namespace engine {

class OverlayPass;

class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual void drawOverlay(OverlayPass& overlay) = 0;
    // The GL context is gone: drop every GL object kept for drawing
    // (deleting them now is harmless) and make them again when next drawn.
    virtual void contextLost() {}
};

}  // namespace engine
