// Level runs in the browser, timed as bench_level_run times them natively:
// the game scene, the level placed by LevelService, its solution buckled by
// pointer drags, then Go and the run to its verdict; only the run after Go
// is timed. bench/web/run plays this page beside the native benchmark.
// Arguments (from the page's ?levels=car:6,car:20&iterations=3): levels of a mode.
// Prints one line per level: "level-run: {json}".
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

nlohmann::json timeLevel(const cinch::LevelCase& level, int iterations) {
    double seconds = 0;
    long frames = 0;
    int wins = 0;
    std::string error;
    for (int i = 0; i < iterations; ++i) {
        cinch::LevelRun run(level);
        bool ready = run.load(error);
        for (const cinch::Plug& plug : level.solution) ready = ready && run.plug(plug, error);
        if (!ready) return {{"level", level.key()}, {"error", error}};
        const long framesBefore = engine::Time::frameCount();
        const double started = emscripten_get_now();
        const cinch::RunResult result = run.go();
        seconds += (emscripten_get_now() - started) / 1000.0;
        frames += engine::Time::frameCount() - framesBefore;
        wins += result.won;
    }
    return {{"level", level.key()},
            {"name", level.name},
            {"ms_per_frame", seconds * 1e3 / double(frames)},
            {"won", double(wins) / iterations}};
}

}  // namespace

int main(int argc, char** argv) {
    engine::EngineContext context;
    std::vector<cinch::ModeLevel> levels;
    int iterations = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--iterations=", 0) == 0)
            iterations = std::max(1, std::atoi(argument.c_str() + 13));
        else if (const auto level = cinch::ModeLevel::parse(argument))
            levels.push_back(*level);
        else
            std::printf("level-run: %s\n",
                        nlohmann::json{{"error", "not a level such as car:20: " + argument}}.dump().c_str());
    }
    setenv("CINCH_ASSETS", "/assets", 1);
    engine::Log::setConsoleEnabled(false);
    engine::Paths::setDataFolder("/tmp/cinch-bench");
    engine::Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string error;
    for (const cinch::LevelCase& level : cinch::LevelCase::readList(levels, error)) {
        const nlohmann::json line = level.error.empty()
                                        ? timeLevel(level, iterations)
                                        : nlohmann::json{{"level", level.key()}, {"error", level.error}};
        std::printf("level-run: %s\n", line.dump().c_str());
    }
    if (!error.empty()) std::printf("level-run: %s\n", nlohmann::json{{"error", error}}.dump().c_str());
    cinch::tearDownGame();
    std::fflush(stdout);
    EM_ASM(document.title = 'level-run: done');
    return 0;
}
