// A whole shipped level run through the real game code: the game scene
// loaded, the level placed by LevelService, its recorded solution buckled by
// pointer drags as a player does it (app/LevelRun, as the level checker
// plays), then Go and the run to its 7 s verdict. Only the run after Go is
// timed; there is one benchmark per level of the lists, named by its mode
// and level. The set-up is the headless game's own (app/GameSetup).
//   ./bench_level_run --benchmark_filter='/car:20/'
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GameSetup.h"
#include "app/LevelCase.h"
#include "app/LevelRun.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Storage.h"
#include "game/host/DesktopHostSettings.h"

namespace {

// The headless game, set up once per process as the app does.
struct Game {
    std::string dataFolder;

    Game() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cinch-bench-XXXXXX").string();
        dataFolder = mkdtemp(pattern.data());
        engine::Log::setConsoleEnabled(false);
        engine::Paths::setDataFolder(dataFolder);
        engine::Screen::setSize(1080, 1920);
        cinch::setUpGame(true, DesktopHostSettings{});
    }

    ~Game() {
        cinch::tearDownGame();
        engine::Paths::setDataFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
};

double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void BM_LevelRun(benchmark::State& state, const cinch::LevelCase& level) {
    std::string error;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    state.SetLabel(level.name);
    double runSeconds = 0;
    long runFrames = 0;
    int wins = 0;
    for (auto _ : state) {
        cinch::LevelRun run(level);
        bool ready = run.load(error);
        for (const cinch::Plug& plug : level.solution) ready = ready && run.plug(plug, error);
        if (!ready) {
            state.SkipWithError(error.c_str());
            break;
        }
        const long framesBefore = engine::Time::frameCount();
        const auto started = std::chrono::steady_clock::now();
        const cinch::RunResult result = run.go();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        runSeconds += seconds;
        runFrames += engine::Time::frameCount() - framesBefore;
        wins += result.won;
    }
    if (runSeconds <= 0 || runFrames <= 0) return;
    state.counters["ms_per_frame"] = runSeconds * 1e3 / double(runFrames);
    state.counters["x_real_time"] = double(runFrames) * engine::Time::fixedDeltaTime / runSeconds;
    // A run that is not won measures a different run (bodies thrown early).
    state.counters["won"] = double(wins) / double(state.iterations());
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}

}  // namespace

// The game lives in main's scope: torn down before the engine's own statics.
int main(int argc, char** argv) {
    engine::EngineContext context;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Game game;
    std::string error;
    const std::vector<cinch::LevelCase> levels = cinch::LevelCase::readList({}, error);
    if (!error.empty()) {
        std::fprintf(stderr, "bench_level_run: %s\n", error.c_str());
        return 1;
    }
    for (const cinch::LevelCase& level : levels) {
        benchmark::RegisterBenchmark(("BM_LevelRun/" + level.key()).c_str(), BM_LevelRun, level)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
