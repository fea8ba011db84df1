#include "app/GameSetup.h"

#include <cstdlib>
#include <memory>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rope.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Storage.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponents.h"
#include "game/framework/FrameworkTypes.h"
#include "game/host/DesktopHost.h"
#include "game/host/DesktopHostView.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/ui/PanelTypes.h"

namespace cinch {
namespace {

struct Systems {
    engine::TweenSystem tweens;
    engine::AudioSystem audio;
    std::unique_ptr<DesktopHostView> desktopView;  // none in the browser
    engine::EngineSystem* hostView = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::ui::UISystem ui;
};

std::unique_ptr<Systems>& systems() {
    static std::unique_ptr<Systems> s;
    return s;
}

// Physics and rendering meet here, so neither library depends on the other:
// a rope's tube follows the rope's points, and a convex collider on a
// rendered object is built from the mesh it shows.
void connectPhysicsAndRendering() {
    engine::RopeRenderer::setPointSource([](const engine::GameObject& object) -> const std::vector<engine::Vec3>* {
        const engine::Rope* rope = object.getComponent<engine::Rope>();
        return rope ? &rope->points() : nullptr;
    });
    engine::MeshCollider::setMeshProvider([](const engine::GameObject& object) {
        std::vector<engine::Vec3> vertices;
        if (auto* renderer = object.getComponent<engine::MeshRenderer>()) {
            for (const auto& v : renderer->meshData().vertices) vertices.push_back(v.position);
        }
        return vertices;
    });
}

void setUpSystems(engine::PlatformKind platform, engine::EngineSystem& hostView) {
    engine::Log::setFileSink([file = engine::Paths::dataFolder() + "/" + LogFileName](std::string_view line,
                                                                                    std::string& reason) {
        return engine::AtomicFile::append(file, line, LogFileLimit, reason);
    });
    engine::Device::setPlatform(platform);

    registerAssetTypes();
    connectPhysicsAndRendering();

    engine::Runtime& runtime = engine::Runtime::get();
    systems() = std::make_unique<Systems>();
    runtime.addSystem(&systems()->tweens);
    engine::PhysicsWorld::get();
    runtime.addSystem(&systems()->audio);
    systems()->audio.loadCatalog();
    // Before the widgets: a full-screen ad covers the panels and takes their presses.
    systems()->hostView = &hostView;
    runtime.addSystem(&hostView);
    runtime.addSystem(&systems()->ui);
}

}  // namespace

void registerAssetTypes() {
    engine::AssetSystem::initialise();
    engine::ui::registerUiComponents();
    engine::registerPhysicsComponents();
    engine::registerRenderComponents();
    registerFrameworkTypes();
    registerGameplayTypes();
    registerPanelTypes();
}

void setUpGame(bool headless, const DesktopHostSettings& host) {
    // Headless runs have no sound device; SDL's dummy driver plays silently.
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto desktopView = std::make_unique<DesktopHostView>();
    setUpSystems(headless ? engine::PlatformKind::Headless : engine::PlatformKind::LinuxDesktop, *desktopView);
    systems()->desktopView = std::move(desktopView);
    DesktopHost::install(host);
}

void setUpGameInBrowser(engine::EngineSystem& hostView) { setUpSystems(engine::PlatformKind::Browser, hostView); }

void attachRenderer(engine::Renderer& renderer) {
    engine::Runtime::get().addSystem(&renderer);
    systems()->ui.attachRenderer(renderer);
    if (systems()->desktopView) systems()->desktopView->attachRenderer(renderer);
    systems()->renderer = &renderer;
}

void detachRenderer() {
    if (!systems() || !systems()->renderer) return;
    systems()->ui.detachRenderer();
    if (systems()->desktopView) systems()->desktopView->detachRenderer();
    engine::Runtime::get().removeSystem(systems()->renderer);
    systems()->renderer = nullptr;
}

void tearDownGame() {
    detachRenderer();
    engine::Runtime& runtime = engine::Runtime::get();
    runtime.quit();
    if (systems()) {
        runtime.removeSystem(&systems()->tweens);
        runtime.removeSystem(&systems()->audio);
        runtime.removeSystem(systems()->hostView);
        runtime.removeSystem(&systems()->ui);
        systems().reset();
    }
    DesktopHost::uninstall();
    engine::Log::setFileSink({});
}

}  // namespace cinch
