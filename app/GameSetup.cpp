#include "app/GameSetup.h"

#include <cstdlib>
#include <memory>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rope.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Storage.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponents.h"
#include "game/framework/FrameworkTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelConfig_DataConfig.h"
#include "game/gameplay/LevelService.h"
#include "game/host/DesktopHost.h"
#include "game/host/DesktopHostView.h"
#include "game/ui/PanelTypes.h"

namespace cinch {
namespace {

struct Systems {
    engine::AudioSystem audio;
    std::unique_ptr<DesktopHostView> desktopView;  // none in the browser
    engine::EngineSystem* hostView = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::ui::UISystem ui;
};

// The app's systems go with the engine context they were added to.
struct SystemsSlot {
    std::unique_ptr<Systems> systems;
};

std::unique_ptr<Systems>& systems() { return engine::context().part<SystemsSlot>().systems; }

// Physics and rendering meet here, so neither library depends on the other:
// a rope's tube follows the rope's points, and a convex collider on a
// rendered object is built from the mesh it shows.
void connectPhysicsAndRendering() {
    // An object without a Rope yields null rather than an empty list.
    engine::RopeRenderer::setPointSource([](const engine::GameObject& object) -> const std::vector<engine::Vec3>* {
        const engine::Rope* rope = object.getComponent<engine::Rope>();
        return rope ? &rope->points() : nullptr;
    });
    // The positions are copied out, and an object without a MeshRenderer gives an empty list.
    engine::MeshCollider::setMeshProvider([](const engine::GameObject& object) {
        std::vector<engine::Vec3> vertices;
        if (auto* renderer = object.getComponent<engine::MeshRenderer>()) {
            for (const auto& v : renderer->meshData().vertices) vertices.push_back(v.position);
        }
        return vertices;
    });
}

// Why an asset the game cannot start without did not load: the file's own
// reason when it cannot be read, else its content (logged as it was read).
std::string loadFailure(const std::string& file) {
    const std::string why = engine::Resources::whyUnreadable(file);
    return file + ": " + (why.empty() ? "it could not be loaded (see the lines above)" : why);
}

// The project settings, the scenes and the level list with every level it
// names: without any of them the game would show an empty scene for ever.
std::string missingStartAsset(bool settingsLoaded) {
    if (!settingsLoaded) return loadFailure(engine::AssetSystem::SettingsFile);
    const auto& scenes = engine::Runtime::get().scenes().buildOrder();
    if (scenes.empty()) return std::string(engine::AssetSystem::SettingsFile) + ": no scene in its build order";
    for (const std::string& scene : scenes) {
        if (!engine::Resources::load<engine::Template>(scene)) return loadFailure(scene + ".json");
    }
    if (!engine::Resources::load<LevelConfig_DataConfig>(LevelConfig_DataConfig::ResourcePath)) {
        return loadFailure(std::string(LevelConfig_DataConfig::ResourcePath) + ".json");
    }
    // A level named twice, missing or not loading would only show when it
    // comes up, as an empty road.
    return LevelService::ListProblem();
}

bool setUpSystems(engine::PlatformKind platform, engine::EngineSystem& hostView) {
    engine::Log::setFileSink(
        [file = engine::Paths::dataFolder() + "/" + LogFileName](std::string_view line, std::string& reason) {
            if (engine::AtomicFile::append(file, line, LogFileLimit, reason)) return true;
            reason = file + ": " + reason;
            return false;
        });
    engine::Device::setPlatform(platform);

    const bool settingsLoaded = registerAssetTypes();
    connectPhysicsAndRendering();

    engine::Runtime& runtime = engine::Runtime::get();
    systems() = std::make_unique<Systems>();
    engine::TweenSystem::current();
    engine::PhysicsWorld::get();
    runtime.addSystem(&systems()->audio);
    systems()->audio.loadCatalog();
    // Before the widgets: a full-screen ad covers the panels and takes their presses.
    systems()->hostView = &hostView;
    runtime.addSystem(&hostView);
    runtime.addSystem(&systems()->ui);
    return settingsLoaded;
}

}  // namespace

bool registerAssetTypes() {
    const bool settingsLoaded = engine::AssetSystem::initialise();
    engine::ui::registerUiComponents();
    engine::registerPhysicsComponents();
    engine::registerRenderComponents();
    registerFrameworkTypes();
    registerGameplayTypes();
    registerPanelTypes();
    return settingsLoaded;
}

std::string setUpGame(bool headless, const DesktopHostSettings& host) {
    // Headless runs have no sound device; SDL's dummy driver plays silently.
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto desktopView = std::make_unique<DesktopHostView>();
    const bool settingsLoaded =
        setUpSystems(headless ? engine::PlatformKind::Headless : engine::PlatformKind::LinuxDesktop, *desktopView);
    systems()->desktopView = std::move(desktopView);
    DesktopHost::install(host);
    return missingStartAsset(settingsLoaded);
}

// The caller keeps ownership of the view, which must live until tearDownGame() has removed it.
void setUpGameInBrowser(engine::EngineSystem& hostView) { setUpSystems(engine::PlatformKind::Browser, hostView); }

// Needs set-up to have run, as systems() is dereferenced unchecked.
void attachRenderer(engine::Renderer& renderer) {
    engine::Runtime::get().addSystem(&renderer);
    systems()->ui.attachRenderer(renderer);
    if (systems()->desktopView) systems()->desktopView->attachRenderer(renderer);
    systems()->renderer = &renderer;
}

void detachRenderer() {
    // With nothing attached this does nothing, so tearDownGame() can call it on runs without a
    // renderer.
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
        runtime.removeSystem(&systems()->audio);
        runtime.removeSystem(systems()->hostView);
        runtime.removeSystem(&systems()->ui);
        systems().reset();
    }
    DesktopHost::uninstall();
    engine::Log::setFileSink({});
}

}  // namespace cinch
