#pragma once
// The frame's rendering step (an engine system): draws every enabled
// MeshRenderer and RopeRenderer on an active object as the main Camera sees
// them, then the 2D overlay (queued quads first, then the overlay drawers),
// into its own multisampled target; then shows the frame in the window, if
// there is a visible one. Headless it renders all the same, for tests and
// screenshots.
//
// A browser may take the GL context away at any time (a backgrounded phone,
// memory pressure) and hand a new one back later: contextLost() lets go of
// every GL object the renderer, its drawers and the ropes own, and
// contextRestored() makes the renderer's own again; meshes, rope tubes,
// labels and sprite textures are made again as they are next drawn.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShape.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ScenePass.h"

namespace engine {

class OverlayDrawer;
class Window;

class Renderer final : public EngineSystem {
public:
    // Renders at the window's drawable size, or at `frameSize` when given
    // (a fixed-size off-screen frame: screenshots at phone resolution). The
    // window's GL context must be current and outlive the renderer.
    explicit Renderer(Window& window, glm::ivec2 frameSize = {0, 0}, int samples = 4);
    ~Renderer() override;

    // Draws nothing while the context is lost.
    void render() override;

    void contextLost();
    // The new context is current.
    void contextRestored();

    SceneLighting& lighting() { return lighting_; }
    // Queue quads for this frame's overlay (drawn before the drawers').
    OverlayPass& overlay() { return *overlay_; }
    void addOverlayDrawer(OverlayDrawer* drawer);
    void removeOverlayDrawer(OverlayDrawer* drawer);
    // The overlay's coordinate space; by default the frame's pixels.
    void setCanvasSize(glm::vec2 size) { canvasSize_ = size; }
    glm::vec2 canvasSize() const;

    glm::ivec2 frameSize() const { return frameSize_; }
    // The last rendered frame, rows from the top.
    Image readFrame() { return target_->readPixels(); }
    // False when it cannot be written, `error` naming the file and why.
    bool saveScreenshot(const std::string& path, std::string& error);

    // Draw calls issued by the last frame's 3D part (meshes and ropes).
    size_t lastDrawCount() const { return draws_.size(); }

private:
    glm::ivec2 wantedFrameSize() const;
    const Mesh& meshFor(const MeshShape& shape);
    void collectDraws();
    void makeGpuObjects();

    Window& window_;
    glm::ivec2 fixedFrameSize_;
    glm::ivec2 frameSize_;
    int samples_;
    // Empty while the context is lost.
    std::optional<RenderTarget> target_;
    std::optional<ScenePass> scene_;
    std::optional<OverlayPass> overlay_;
    SceneLighting lighting_;
    glm::vec2 canvasSize_{0.0f};
    std::vector<OverlayDrawer*> overlayDrawers_;
    std::unordered_map<MeshShape, std::unique_ptr<Mesh>, MeshShapeHash> meshes_;
    std::vector<MeshDraw> draws_;
};

}  // namespace engine
