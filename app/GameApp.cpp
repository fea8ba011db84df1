#include "app/GameApp.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <unistd.h>

#include "app/GameSetup.h"
#include "app/LevelChecker.h"
#include "app/LevelSheet.h"
#include "app/RunTrace.h"
#include "app/ScriptPlayer.h"
#include "app/Soak.h"
#include "app/StopSignals.h"
#include "app/WindowLoop.h"
#include "app/WindowedGame.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Storage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelService.h"

namespace cinch {
namespace {

// The new handler: out of memory, nothing can be done well any more (not
// even a log line that allocates), so the run ends at once, with one line and
// no further save: the save on the disk stays the last one written whole.
// Bullet's allocator comes here too.
void stopOutOfMemory() {
    static constexpr char kLine[] = "cinch: out of memory; the game stops here (the last save written is kept)\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    ::_exit(GameApp::OutOfMemory);
}

// Into the log file too, before the game's quit notifications save.
void noteStop(int signal) {
    if (signal) engine::Log::info(engine::format("[app] stopping on {0}", StopSignals::name(signal)));
}

// --trace FILE: the recorder and the file it writes, made after the game's
// systems so that each step is recorded after its contact events.
struct TraceOutput {
    RunTrace trace;
    TraceFile file;
};

bool openTrace(const std::string& path, std::unique_ptr<TraceOutput>& out) {
    if (path.empty()) return true;
    out = std::make_unique<TraceOutput>();
    std::string error;
    if (!out->file.open(path, out->trace, error)) {
        std::fprintf(stderr, "cinch: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A trace cut short (a full disk) is said in one line and fails the run.
bool traceWritten(const std::unique_ptr<TraceOutput>& out) {
    if (!out || out->file.close()) return true;
    std::fprintf(stderr, "cinch: %s\n", out->file.error().c_str());
    return false;
}

// --level: the mode and that mode's level in the save, before the start
// screen asks for them. The save keeps them, as after playing there.
void startAt(const std::optional<ModeLevel>& level) {
    if (!level) return;
    PlayerData* player = PlayerData::Instance();
    player->SetIsInCar(level->inCar);
    level->inCar ? player->SetInCarCurLevel(level->number) : player->SetOutCarCurLevel(level->number);
}

}  // namespace

// A --level past the end of its mode's list is a bad flag, refused before
// anything starts. A list that cannot be read or is broken is left to the
// start's own check of the assets (startGame).
int GameApp::checkStartLevel() const {
    const auto& level = options_.startLevel;
    if (!level) return 0;
    registerAssetTypes();
    engine::Log::setConsoleEnabled(false);
    const auto list = LevelService::LevelListAsset();
    engine::Log::setConsoleEnabled(true);
    if (!list) return 0;
    const size_t count = list->LevelList(level->inCar).size();
    if (size_t(level->number) <= count) return 0;
    std::fprintf(stderr, "cinch: --level %s: the %s list has %zu levels\n", level->text().c_str(),
                 ModeLevel::modeName(level->inCar), count);
    return 2;
}

int GameApp::run() {
    StopSignals::install();
    std::set_new_handler(stopOutOfMemory);
    if (!options_.dataDir.empty()) engine::Paths::setDataFolder(options_.dataDir);
    // The checker's children and the soak inherit it.
    engine::Screen::setSize(options_.screenWidth, options_.screenHeight);
    if (options_.checkLevels)
        return runLevelChecker(options_.levels, {options_.golden, options_.updateGolden}, options_.trace);
    if (!options_.levelSheet.empty()) {
        return runLevelSheet(options_.levelSheet, options_.levels, {options_.screenWidth, options_.screenHeight});
    }
    if (options_.soakLevels) return runSoak({*options_.soakLevels}, options_.host);
    if (const int code = checkStartLevel()) return code;
    Script script;
    if (!options_.script.empty()) {
        std::string error;
        script = ScriptPlayer::load(options_.script, error);
        if (!script) {
            std::fprintf(stderr, "cinch: %s\n", error.c_str());
            return 2;
        }
    }
    if (!takeDataFolder()) return FolderInUse;
    if (options_.headless) return runHeadless(std::move(script));
    if (!engine::Window::displayAvailable()) {
        std::fprintf(stderr,
                     "cinch: no display could be opened here; what works without one: --headless, "
                     "--headless --check-levels, --headless --script FILE --screenshot-dir DIR (see --help)\n");
        return 3;
    }
    return runWindowed(std::move(script));
}

// One game per data folder: two copies would each rewrite the save from their
// own record and lose the other's progress. The level checker and the soak
// keep their saves in folders of their own and take no lock.
bool GameApp::takeDataFolder() {
    const std::string& folder = engine::Paths::dataFolder();
    std::string problem;
    // What the game replaces whole there: a killed write leaves a temporary beside one.
    const std::vector<std::string> ownFiles = {
        PlayerData::FileName, engine::Preferences::FileName, engine::Device::IdentityFileName,
        std::string(engine::SecretStore::FolderName) + "/" + engine::SecretStore::FileName};
    switch (engine::DataFolderLock::acquire(folder, problem, ownFiles)) {
        case engine::DataFolderLock::Result::Held:
            if (!problem.empty()) {
                engine::Log::warning(
                    engine::format("The data folder {0}: {1}; a second copy of the game would not be "
                                   "stopped",
                                   folder, problem));
            }
            return true;
        case engine::DataFolderLock::Result::InUse:
            std::fprintf(stderr, "cinch: the game is already running with the data folder %s\n", folder.c_str());
            return false;
        case engine::DataFolderLock::Result::NoLock:
            std::fprintf(stderr,
                         "cinch: the data folder %s cannot be locked (%s); the game does not start, since "
                         "a second copy could save over its progress\n",
                         folder.c_str(), problem.c_str());
            return false;
        case engine::DataFolderLock::Result::Unusable:
            folderUnusable_ = true;
            engine::Log::error(engine::format("The data folder {0} cannot be written ({1}); progress will not be kept",
                                              folder, problem));
            return true;
    }
    return true;
}

bool GameApp::startGame(bool headless) {
    const std::string missing = setUpGame(headless, options_.host);
    if (missing.empty()) return true;
    std::fprintf(stderr, "cinch: the game cannot start: %s\n", missing.c_str());
    tearDownGame();
    return false;
}

int GameApp::exitCode(int stopSignal, const std::optional<ScriptPlayer>& player) {
    if (stopSignal) return StopSignals::exitCode(stopSignal);
    return player && player->failed() ? 1 : 0;
}

int GameApp::runHeadless(Script script) {
    // Screenshots need pixels: an off-screen context at the canvas size.
    std::unique_ptr<engine::Window> window;
    if (!options_.screenshotDir.empty()) {
        try {
            engine::WindowSettings settings;
            settings.headless = true;
            window = std::make_unique<engine::Window>(settings);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cinch: no off-screen GL context for screenshots (%s)\n", e.what());
            return 3;
        }
    }
    if (!startGame(true)) return AssetsMissing;
    startAt(options_.startLevel);
    std::unique_ptr<TraceOutput> trace;
    if (!openTrace(options_.trace, trace)) {
        tearDownGame();
        return 2;
    }
    engine::Runtime& runtime = engine::Runtime::get();
    std::unique_ptr<engine::Renderer> renderer;
    if (window) {
        renderer =
            std::make_unique<engine::Renderer>(*window, glm::ivec2(options_.screenWidth, options_.screenHeight), 4);
        attachRenderer(*renderer);
    }
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(std::move(*script), renderer.get(), options_.screenshotDir);

    runtime.scenes().loadScene(0);
    int stopSignal = 0;
    for (long frame = 0; !options_.frames || frame < *options_.frames; ++frame) {
        if ((stopSignal = StopSignals::received())) break;
        if (player) player->beforeFrame();
        runtime.runFrame(engine::Time::fixedDeltaTime);
        if (runtime.quitRequested()) break;
    }
    noteStop(stopSignal);
    tearDownGame();
    if (folderUnusable_ || (PlayerData::HasInstance() && PlayerData::Instance()->SaveFailed())) {
        std::fprintf(stderr, "cinch: progress could not be saved in %s (see the log lines above)\n",
                     engine::Paths::dataFolder().c_str());
        return ProgressNotSaved;
    }
    if (!traceWritten(trace)) return 1;
    return exitCode(stopSignal, player);
}

int GameApp::runWindowed(Script script) {
    std::unique_ptr<engine::Window> window;
    try {
        window = std::make_unique<engine::Window>(engine::WindowSettings{});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cinch: the window could not be opened (%s); --headless works without one\n", e.what());
        return 3;
    }
    // The display answered the test but not the window (it went away, or
    // refused a second connection): SDL fell back to off-screen.
    if (window->headless()) {
        std::fprintf(stderr, "cinch: the window could not be opened on the display; --headless works without one\n");
        return 3;
    }
    const auto pixels = window->drawableSize();
    engine::Screen::setSize(pixels.x, pixels.y);
    if (!startGame(false)) return AssetsMissing;
    startAt(options_.startLevel);
    std::unique_ptr<TraceOutput> trace;
    if (!openTrace(options_.trace, trace)) {
        tearDownGame();
        return 2;
    }
    int code = 0;
    {
        engine::Renderer renderer(*window);
        attachRenderer(renderer);
        // A script plays through the same input path as the mouse, on the
        // window's own clock; its screenshots are the window's frames.
        std::optional<ScriptPlayer> player;
        if (script) player.emplace(std::move(*script), &renderer, options_.screenshotDir);
        engine::Runtime::get().scenes().loadScene(0);
        WindowedGame game(*window, player ? &*player : nullptr);
        const int stopSignal = WindowLoop(game).run(options_.frames);
        noteStop(stopSignal);
        tearDownGame();
        code = traceWritten(trace) ? exitCode(stopSignal, player) : 1;
    }
    return code;
}

}  // namespace cinch
