/*
 * Runs a frame from start to finish: match the target to the wanted size, collect draws from the
 * enabled renderers, draw the scene, lay the overlay on top, then present unless headless. GPU
 * meshes are cached by shape, so renderers of equal kind and size share one. The target and both
 * passes sit in optionals that are emptied when the context is lost, and render() returns early
 * until they are made again.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayDrawer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

glm::vec4 toVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

Renderer::Renderer(Window& window, glm::ivec2 frameSize, int samples)
    : window_(window),
      fixedFrameSize_(frameSize),
      frameSize_(frameSize.x > 0 ? frameSize : window.drawableSize()),
      samples_(samples) {
    makeGpuObjects();
    Screen::setSize(frameSize_.x, frameSize_.y);
}

Renderer::~Renderer() = default;

void Renderer::makeGpuObjects() {
    target_.emplace(frameSize_, samples_);
    scene_.emplace();
    overlay_.emplace();
}

void Renderer::contextLost() {
    // Deleting in a lost context does nothing, and objects of the lost
    // context must not reach the new one: everything goes now.
    for (OverlayDrawer* drawer : overlayDrawers_) drawer->contextLost();
    RopeRenderer::dropGpuCopies();
    meshes_.clear();
    overlay_.reset();
    scene_.reset();
    target_.reset();
}

void Renderer::contextRestored() {
    // An existing target means nothing was lost, so a repeated call keeps the current objects.
    if (!target_) makeGpuObjects();
}

glm::ivec2 Renderer::wantedFrameSize() const {
    // Without a fixed size the window decides, but each side is at least 1: a drawable of 0 by 0
    // gives a 1 by 1 frame.
    return fixedFrameSize_.x > 0 ? fixedFrameSize_ : glm::max(window_.drawableSize(), glm::ivec2(1));
}

glm::vec2 Renderer::canvasSize() const { return canvasSize_.x > 0 ? canvasSize_ : glm::vec2(frameSize_); }

void Renderer::addOverlayDrawer(OverlayDrawer* drawer) {
    if (std::find(overlayDrawers_.begin(), overlayDrawers_.end(), drawer) == overlayDrawers_.end()) {
        overlayDrawers_.push_back(drawer);
    }
}

void Renderer::removeOverlayDrawer(OverlayDrawer* drawer) {
    overlayDrawers_.erase(std::remove(overlayDrawers_.begin(), overlayDrawers_.end(), drawer), overlayDrawers_.end());
}

const Mesh& Renderer::meshFor(const MeshShape& shape) {
    // The first lookup of a shape inserts a null pointer, which the next line fills. The mesh
    // lives on the heap, so the addresses kept in draws_ stay valid when the map grows.
    std::unique_ptr<Mesh>& mesh = meshes_[shape];
    if (!mesh) mesh = std::make_unique<Mesh>(shape.build());
    return *mesh;
}

void Renderer::collectDraws() {
    draws_.clear();
    for (MeshRenderer* renderer : MeshRenderer::enabledRenderers()) {
        draws_.push_back({&meshFor(renderer->shape()), renderer->transform()->localToWorldMatrix(),
                          toVec4(renderer->drawnColor()), renderer->castShadows});
    }
    for (RopeRenderer* rope : RopeRenderer::enabledRenderers()) {
        // Points must be pulled before the tube is read, or the rope would be drawn as it was last
        // fed.
        rope->pullPoints();
        if (rope->tube().data().indices.empty()) continue;
        draws_.push_back(
            {&rope->tube().mesh(), rope->transform()->localToWorldMatrix(), toVec4(rope->color), rope->castShadows});
    }
}

void Renderer::render() {
    if (!target_) return;
    const glm::ivec2 size = wantedFrameSize();
    if (size != frameSize_) {
        frameSize_ = size;
        target_->resize(size);
        // Comes before the camera is asked for its matrices and the drawers for their quads, so
        // both can see the new size.
        Screen::setSize(size.x, size.y);
    }
    target_->bind();

    if (Camera* camera = Camera::main()) {
        collectDraws();
        CameraMatrices matrices{camera->viewMatrix(), camera->projectionMatrix(), camera->transform()->position()};
        scene_->draw(matrices, draws_, lighting_);
    } else {
        // With no camera, lastDrawCount() must report 0 rather than the previous frame's count;
        // the frame is cleared to the horizon colour and the overlay still drawn.
        draws_.clear();
        glClearColor(lighting_.skyHorizon.r, lighting_.skyHorizon.g, lighting_.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    for (OverlayDrawer* drawer : overlayDrawers_) drawer->drawOverlay(*overlay_);
    // Flushing after the drawers have run puts their quads above those queued earlier in the
    // frame.
    overlay_->flush(canvasSize());

    if (!window_.headless()) {
        target_->present(window_.drawableSize());
        window_.swap();
    }
}

bool Renderer::saveScreenshot(const std::string& path, std::string& error) { return readFrame().writePng(path, error); }

}  // namespace engine
