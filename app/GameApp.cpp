#include "app/GameApp.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/GameSetup.h"
#include "app/LevelChecker.h"
#include "app/LevelSheet.h"
#include "app/RunTrace.h"
#include "app/ScriptPlayer.h"
#include "app/Soak.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Storage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/data/PlayerData.h"

namespace cinch {
namespace {

bool displayAvailable() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    const bool any = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

// Pointer positions arrive in window points from the top left; the engine
// wants drawable pixels from the bottom left.
engine::Vec2 toScreen(const engine::Window& window, float x, float y) {
    const auto points = window.size();
    const auto pixels = window.drawableSize();
    const float sx = float(pixels.x) / float(points.x), sy = float(pixels.y) / float(points.y);
    return {x * sx, float(pixels.y) - y * sy};
}

// Touch positions arrive normalised to the window.
engine::Vec2 touchToScreen(const engine::Window& window, float x, float y) {
    const auto pixels = window.drawableSize();
    return {x * float(pixels.x), float(pixels.y) - y * float(pixels.y)};
}

// The first finger down is the pointer until it lifts; other fingers are
// ignored. Mouse events SDL makes up from touches are ignored in favour of
// these.
struct TouchPointer {
    bool down = false;
    SDL_FingerID finger = 0;
};

// Returns false when the player closed the window.
bool pumpEvents(const engine::Window& window, TouchPointer& touch) {
    using Type = engine::PointerEvent::Type;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_FINGERDOWN:
                if (!touch.down) {
                    touch = {true, e.tfinger.fingerId};
                    engine::Input::queuePointer(Type::Press, touchToScreen(window, e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (touch.down && e.tfinger.fingerId == touch.finger)
                    engine::Input::queuePointer(Type::Move, touchToScreen(window, e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (touch.down && e.tfinger.fingerId == touch.finger) {
                    touch.down = false;
                    engine::Input::queuePointer(Type::Release, touchToScreen(window, e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    engine::Input::queuePointer(engine::PointerEvent::Type::Press, toScreen(window, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                    engine::Input::queuePointer(engine::PointerEvent::Type::Move, toScreen(window, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    engine::Input::queuePointer(engine::PointerEvent::Type::Release, toScreen(window, e.button.x, e.button.y));
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    engine::Input::queueKeyDown(engine::Key::Escape);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine::Runtime::get().applicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Runtime::get().applicationFocus(false);
                break;
            default:
                break;
        }
    }
    return true;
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
    if (!out->file.open(path, error)) {
        std::fprintf(stderr, "cinch: %s\n", error.c_str());
        return false;
    }
    out->trace.setScreenBoxes(true);
    out->trace.addListener([file = &out->file](const TraceStep& step) { file->write(step); });
    return true;
}

}  // namespace

int GameApp::run() {
    if (!options_.dataDir.empty()) engine::Paths::setDataFolder(options_.dataDir);
    // The checker's children and the soak inherit it.
    engine::Screen::setSize(options_.screenWidth, options_.screenHeight);
    if (options_.checkLevels) return runLevelChecker(options_.levels, {options_.golden, options_.updateGolden}, options_.trace);
    if (!options_.levelSheet.empty()) {
        return runLevelSheet(options_.levelSheet, options_.levels, {options_.screenWidth, options_.screenHeight});
    }
    if (options_.soakLevels) return runSoak({*options_.soakLevels}, options_.host);
    if (!takeDataFolder()) return FolderInUse;
    if (options_.headless) return runHeadless();
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "cinch: no display could be opened here; what works without one: --headless, "
                     "--headless --check-levels, --headless --script FILE --screenshot-dir DIR (see --help)\n");
        return 3;
    }
    return runWindowed();
}

// One game per data folder: two copies would each rewrite the save from their
// own record and lose the other's progress. The level checker and the soak
// keep their saves in folders of their own and take no lock.
bool GameApp::takeDataFolder() {
    const std::string& folder = engine::Paths::dataFolder();
    std::string problem;
    switch (engine::DataFolderLock::acquire(folder, problem)) {
        case engine::DataFolderLock::Result::Held:
            if (!problem.empty()) {
                engine::Log::warning(engine::format("The data folder {0}: {1}; a second copy of the game would not be "
                                                    "stopped", folder, problem));
            }
            return true;
        case engine::DataFolderLock::Result::InUse:
            std::fprintf(stderr, "cinch: the game is already running with the data folder %s\n", folder.c_str());
            return false;
        case engine::DataFolderLock::Result::Unusable:
            folderUnusable_ = true;
            engine::Log::error(engine::format("The data folder {0} cannot be written ({1}); progress will not be kept",
                                              folder, problem));
            return true;
    }
    return true;
}

int GameApp::runHeadless() {
    std::optional<std::vector<ScriptStep>> script;
    if (!options_.script.empty()) {
        std::string error;
        script = ScriptPlayer::load(options_.script, error);
        if (!script) {
            std::fprintf(stderr, "cinch: %s\n", error.c_str());
            return 2;
        }
    }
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
    setUpGame(true, options_.host);
    std::unique_ptr<TraceOutput> trace;
    if (!openTrace(options_.trace, trace)) {
        tearDownGame();
        return 2;
    }
    engine::Runtime& runtime = engine::Runtime::get();
    std::unique_ptr<engine::Renderer> renderer;
    if (window) {
        renderer = std::make_unique<engine::Renderer>(
            *window, glm::ivec2(options_.screenWidth, options_.screenHeight), 4);
        attachRenderer(*renderer);
    }
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(std::move(*script), renderer.get(), options_.screenshotDir);

    runtime.scenes().loadScene(0);
    const long frames = options_.frames.value_or(-1);
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (player) player->beforeFrame();
        runtime.runFrame(engine::Time::fixedDeltaTime);
        if (runtime.quitRequested()) break;
    }
    tearDownGame();
    if (folderUnusable_ || (PlayerData::HasInstance() && PlayerData::Instance()->SaveFailed())) {
        std::fprintf(stderr, "cinch: progress could not be saved in %s (see the log lines above)\n",
                     engine::Paths::dataFolder().c_str());
        return ProgressNotSaved;
    }
    return player && player->failed() ? 1 : 0;
}

int GameApp::runWindowed() {
    std::unique_ptr<engine::Window> window;
    try {
        window = std::make_unique<engine::Window>(engine::WindowSettings{});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cinch: the window could not be opened (%s); --headless works without one\n", e.what());
        return 3;
    }
    const auto pixels = window->drawableSize();
    engine::Screen::setSize(pixels.x, pixels.y);
    setUpGame(false, options_.host);
    std::unique_ptr<TraceOutput> trace;
    if (!openTrace(options_.trace, trace)) {
        tearDownGame();
        return 2;
    }
    engine::Runtime& runtime = engine::Runtime::get();
    {
        engine::Renderer renderer(*window);
        attachRenderer(renderer);
        runtime.scenes().loadScene(0);
        TouchPointer touch;
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = double(SDL_GetPerformanceFrequency());
        for (long frame = 0; !options_.frames || frame < *options_.frames; ++frame) {
            if (!pumpEvents(*window, touch)) break;
            const auto size = window->drawableSize();
            engine::Screen::setSize(size.x, size.y);
            if (trace) trace->trace.setCanvas({float(size.x), float(size.y)});
            const Uint64 now = SDL_GetPerformanceCounter();
            runtime.runFrame(double(now - last) / frequency);
            last = now;
            if (runtime.quitRequested()) break;
        }
        tearDownGame();
    }
    return 0;
}

}  // namespace cinch
