// The in-process part of a cold start, as a new player's first start does it
// (app/GameSetup.cpp, app/GameApp.cpp): the engine and game set up (log
// file, asset side and component types, tweens, physics, sound on SDL's
// dummy driver, the desktop host's ad view, widgets, the desktop host), the
// start scene loaded, and frames run until the start scene has had its
// first frame (the load happens at the end
// of the frame that asked for it, so that is the second). "Headless" is
// `cinch --headless`; "Rendered" adds what a screenshot run makes: the
// off-screen GL context, the renderer at 1080x1920 with 4x MSAA and the
// widgets' painter with its font, glFinish at the end; its second argument
// asks for an OpenGL ES 3.0 context, as a phone gives (the shaders in their
// GLSL ES 3.00 form). A GL error in the frame fails the run, and with
// $CINCH_BENCH_FRAME set the last frame is written there as a PNG, to be
// looked at. Each iteration starts
// from a fresh data folder with every asset unloaded; what stays warm inside
// one process (the file cache, fontconfig's cache, the GL driver's loaded
// code) is only cold in the first one, so tools/perf-report times the whole
// process from outside as well.
//   LP_NUM_THREADS=4 ./bench_startup
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rope.h"
#include "engine/platform/Storage.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/Window.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponents.h"
#include "game/ads/ADInterface.h"
#include "game/ads/AdConfigData.h"
#include "game/ads/AdEventInterface.h"
#include "game/ads/BuildSetting.h"
#include "game/analytics/CollectInfoEvent.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/framework/FrameworkTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelService.h"
#include "game/host/DesktopHost.h"
#include "game/host/DesktopHostView.h"
#include "game/ui/PanelTypes.h"

namespace {

constexpr int kStartScene = 0;
constexpr glm::ivec2 kPhoneFrame{1080, 1920};

// The game's systems, as app/GameSetup.cpp owns them.
struct Systems {
    engine::TweenSystem tweens;
    engine::AudioSystem audio;
    DesktopHostView hostView;
    engine::ui::UISystem ui;
};

std::string makeDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cinch-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

void setUpGame(Systems& systems, const std::string& dataFolder) {
    engine::Paths::setDataFolder(dataFolder);
    engine::Log::setFile(dataFolder + "/cinch.log");
    engine::Device::setPlatform(engine::PlatformKind::Headless);
    engine::AssetSystem::initialise();
    engine::ui::registerUiComponents();
    engine::registerPhysicsComponents();
    engine::registerRenderComponents();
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
    registerFrameworkTypes();
    registerGameplayTypes();
    registerPanelTypes();
    engine::Runtime& runtime = engine::Runtime::get();
    runtime.addSystem(&systems.tweens);
    engine::PhysicsWorld::get();
    runtime.addSystem(&systems.audio);
    systems.audio.loadCatalog();
    runtime.addSystem(&systems.hostView);
    runtime.addSystem(&systems.ui);
    DesktopHost::install();
}

// Back to a process that has never started the game, as far as the game's
// own state goes: nothing loaded, no singleton made, no host handle cached.
void forgetTheGame(Systems& systems, const std::string& dataFolder) {
    engine::Runtime& runtime = engine::Runtime::get();
    runtime.quit();
    runtime.reset();
    runtime.removeSystem(&systems.tweens);
    runtime.removeSystem(&systems.audio);
    runtime.removeSystem(&systems.hostView);
    runtime.removeSystem(&systems.ui);
    DesktopHost::uninstall();
    engine::Log::setFile("");
    engine::Resources::unloadAll();
    PlayerData::ResetInstance();
    LevelService::ResetInstance();
    SendEventService::ResetInstance();
    BuildSetting::ResetInstance();
    AdConfigData::ResetInstance();
    AdEventInterface::ResetInstance();
    ADInterface::ResetHostHandles();
    CollectInfoEvent::ResetHostHandles();
    engine::Paths::setDataFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder, ignored);
}

// Frames until the start scene has run (and drawn) one frame.
void firstFrame() {
    engine::Runtime& runtime = engine::Runtime::get();
    runtime.scenes().loadScene(kStartScene);
    runtime.runFrame(engine::Time::fixedDeltaTime);
    runtime.runFrame(engine::Time::fixedDeltaTime);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_StartHeadless(benchmark::State& state) {
    for (auto _ : state) {
        const std::string dataFolder = makeDataFolder();
        auto systems = std::make_unique<Systems>();
        const auto started = Clock::now();
        setUpGame(*systems, dataFolder);
        firstFrame();
        state.SetIterationTime(secondsSince(started));
        forgetTheGame(*systems, dataFolder);
    }
}
BENCHMARK(BM_StartHeadless)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StartRendered(benchmark::State& state) {
    const bool gles = state.range(0) != 0;
    state.SetLabel(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
    for (auto _ : state) {
        const std::string dataFolder = makeDataFolder();
        auto systems = std::make_unique<Systems>();
        const auto started = Clock::now();
        auto window =
            std::make_unique<engine::Window>(engine::WindowSettings{.headless = true, .vsync = false, .gles = gles});
        setUpGame(*systems, dataFolder);
        auto renderer = std::make_unique<engine::Renderer>(*window, kPhoneFrame, 4);
        engine::Runtime::get().addSystem(renderer.get());
        systems->ui.attachRenderer(*renderer);
        systems->hostView.attachRenderer(*renderer);
        firstFrame();
        glFinish();
        state.SetIterationTime(secondsSince(started));
        const GLenum error = glGetError();
        if (const char* path = std::getenv("CINCH_BENCH_FRAME")) renderer->readFrame().writePng(path);
        systems->ui.detachRenderer();
        systems->hostView.detachRenderer();
        forgetTheGame(*systems, dataFolder);
        engine::Runtime::get().removeSystem(renderer.get());
        renderer.reset();
        window.reset();
        if (error != GL_NO_ERROR) {
            state.SkipWithError(("GL error " + std::to_string(error) + " in the first frame").c_str());
            break;
        }
    }
}
BENCHMARK(BM_StartRendered)->ArgName("gles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // The start screen plays sounds; there is no sound device here.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::setConsoleEnabled(false);
    engine::Screen::setSize(kPhoneFrame.x, kPhoneFrame.y);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
