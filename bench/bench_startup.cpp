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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/GameSetup.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Storage.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/gameplay/GameProcessState.h"
#include "game/host/DesktopHostSettings.h"

namespace {

constexpr int kStartScene = 0;
constexpr glm::ivec2 kPhoneFrame{1080, 1920};

std::string makeDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cinch-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

// The app's own set-up, on a fresh data folder.
void setUpGame(const std::string& dataFolder) {
    engine::Paths::setDataFolder(dataFolder);
    cinch::setUpGame(true, DesktopHostSettings{});
}

// Back to a process that has never started the game, as far as the game's
// own state goes: nothing loaded, no singleton made, no host handle cached.
void forgetTheGame(const std::string& dataFolder) {
    cinch::tearDownGame();
    forgetGameProcessState();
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
        const auto started = Clock::now();
        setUpGame(dataFolder);
        firstFrame();
        state.SetIterationTime(secondsSince(started));
        forgetTheGame(dataFolder);
    }
}
BENCHMARK(BM_StartHeadless)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StartRendered(benchmark::State& state) {
    const bool gles = state.range(0) != 0;
    state.SetLabel(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
    for (auto _ : state) {
        const std::string dataFolder = makeDataFolder();
        const auto started = Clock::now();
        auto window =
            std::make_unique<engine::Window>(engine::WindowSettings{.headless = true, .vsync = false, .gles = gles});
        setUpGame(dataFolder);
        auto renderer = std::make_unique<engine::Renderer>(*window, kPhoneFrame, 4);
        cinch::attachRenderer(*renderer);
        firstFrame();
        glFinish();
        state.SetIterationTime(secondsSince(started));
        const GLenum error = glGetError();
        std::string unwritten;
        if (const char* path = std::getenv("CINCH_BENCH_FRAME");
            path && !renderer->readFrame().writePng(path, unwritten)) {
            std::fprintf(stderr, "%s\n", unwritten.c_str());
        }
        forgetTheGame(dataFolder);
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
    engine::EngineContext context;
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
