// The browser's main: the page (app/web/page.js) has mounted the data folder
// on IndexedDB and loaded it, and fetched a script when the URL names one
// (?script=PATH arrives as --script FILE). A blocking loop would freeze the
// tab, so the browser calls one frame per animation frame; the stack unwinds
// without destructors when main hands over, so everything the frames use
// lives on the heap for the life of the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/PixelRatioGovernor.h"
#include "app/ScriptPlayer.h"
#include "app/WebHostView.h"
#include "app/WindowedGame.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/WebHostBackend.h"
#include "engine/platform/WebStorage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/host/DesktopHostSettings.h"

namespace {

// Where the page's data file puts the assets and the font subset.
constexpr const char* kAssets = "/assets";
constexpr const char* kFont = "/fonts/cinch-ui.otf";

struct BrowserGame {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    cinch::WebHostView hostView;
    std::optional<cinch::ScriptPlayer> player;
    std::unique_ptr<cinch::WindowedGame> windowed;
    cinch::PixelRatioGovernor pixelRatio{emscripten_get_device_pixel_ratio()};
    double lastMilliseconds = 0;
    bool firstFrameShown = false;
    // Between webglcontextlost and webglcontextrestored no frame runs: the
    // run waits, unseen, where it was.
    bool contextLost = false;
};

BrowserGame* game = nullptr;

EM_JS(void, cinch_page_frame_drawn, (), {
    if (window.cinchSurround) window.cinchSurround.frameDrawn();
});

EM_JS(void, cinch_page_first_frame, (), {
    if (Module.cinchPage && Module.cinchPage.firstFrame) Module.cinchPage.firstFrame();
});

// reason: null when the script passed.
EM_JS(void, cinch_page_script_ended, (const char* reason), {
    if (Module.cinchPage && Module.cinchPage.scriptEnded)
        Module.cinchPage.scriptEnded(reason ? UTF8ToString(reason) : null);
});

// A software rasteriser (Chromium's SwiftShader where the GPU is blocklisted,
// Mesa's llvmpipe) pays for every multisample on the CPU: 4x MSAA costs it
// about a third of the level frame, so there the picture is drawn without.
// The body is JavaScript, where a regular expression's spaces count.
// clang-format off
EM_JS(int, cinch_page_software_renderer, (), {
    const gl = GLctx;
    if (!gl) return 0;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    if (!/SwiftShader|llvmpipe|softpipe|software/i.test(name)) return 0;
    console.info('cinch: the WebGL renderer is a software rasteriser (' + name + '): drawing without multisampling');
    return 1;
});
// clang-format on

// The context's extensions are not enabled again by themselves once it is back.
EM_JS(void, cinch_page_enable_extensions, (), {
    GL.currentContext.initExtensionsDone = false;
    GL.initExtensions(GL.currentContext);
});

// SDL reads the ratio (engine/platform/web/pixel-ratio.js) when the window
// resizes, and resizes the canvas by it.
EM_JS(void, cinch_page_set_pixel_ratio, (double ratio), {
    Module.cinchMaxPixelRatio = ratio;
    window.dispatchEvent(new Event('resize'));
});

// Returning true prevents the browser's default, which would refuse to
// give the context back.
EM_BOOL contextLost(int, const void*, void*) {
    engine::Log::warning("[render] the WebGL context was lost; the game waits for it to come back");
    game->contextLost = true;
    game->renderer->contextLost();
    return EM_TRUE;
}

EM_BOOL contextRestored(int, const void*, void*) {
    engine::Log::info("[render] the WebGL context is back; drawing again");
    cinch_page_enable_extensions();
    game->renderer->contextRestored();
    game->contextLost = false;
    // The time the context was away is no frame time.
    game->lastMilliseconds = 0;
    return EM_TRUE;
}

void reportScript(const std::optional<std::string>& failure) {
    cinch_page_script_ended(failure ? failure->c_str() : nullptr);
}

void stop() {
    emscripten_cancel_main_loop();
    // Quit notifications save; the save's write asks the page to sync.
    cinch::tearDownGame();
    if (game->player) reportScript(game->player->failed() ? std::optional(game->player->firstFailure()) : std::nullopt);
}

void frame() {
    if (game->contextLost) return;
    const double now = emscripten_get_now();
    // A script plays on the fixed clock, as headless, so it plays the same
    // way at any frame rate; a player's frames follow the wall clock.
    const double frameMilliseconds = game->lastMilliseconds > 0 ? now - game->lastMilliseconds : 0.0;
    const double deltaTime = game->player ? engine::Time::fixedDeltaTime : frameMilliseconds / 1000.0;
    game->lastMilliseconds = now;
    if (frameMilliseconds > 0) {
        const double before = game->pixelRatio.ratio();
        if (game->pixelRatio.frameTook(frameMilliseconds)) {
            engine::Log::info(
                engine::format("[render] frames take longer than {0} ms at pixel ratio {1}: drawing at {2}",
                               cinch::PixelRatioGovernor::kBudgetMilliseconds, before, game->pixelRatio.ratio()));
            cinch_page_set_pixel_ratio(game->pixelRatio.ratio());
        }
    }
    const bool goesOn = game->windowed->frame(deltaTime);
    cinch_page_frame_drawn();
    if (!game->firstFrameShown) {
        game->firstFrameShown = true;
        cinch_page_first_frame();
    }
    if (!goesOn) stop();
}

// JSON for the page, in memory the page frees.
char* pageText(const nlohmann::json& answer) {
    const std::string text = answer.dump();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return out;
}

std::string scriptArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--script") return argv[i + 1];
    }
    return "";
}

}  // namespace

extern "C" {

// The page was hidden or shown again (visibilitychange, pagehide): the game
// hears it as the phone's pause and resume, and saves.
EMSCRIPTEN_KEEPALIVE void cinch_page_visible(int visible) {
    if (game && !engine::Runtime::get().quitRequested()) engine::Runtime::get().applicationFocus(visible != 0);
}

// Whether an active object of that name is there to take host messages.
EMSCRIPTEN_KEEPALIVE int cinch_object_exists(const char* objectName) {
    return game && engine::findByName(objectName) ? 1 : 0;
}

// A channel as the desktop flags take it (a member name in any case, or a
// number); INT32_MIN for text that names none.
EMSCRIPTEN_KEEPALIVE int cinch_parse_channel(const char* text) {
    return DesktopHostSettings::parseChannel(text).value_or(INT32_MIN);
}

// Where a shown object is, as fractions of the canvas from its top left:
// {"x":..,"y":..}, or {"error": why}. For tests and tools that drive the page
// with real pointer events. The page frees the text.
EMSCRIPTEN_KEEPALIVE char* cinch_locate(const char* objectName) {
    std::string why;
    nlohmann::json answer;
    if (auto at = cinch::ScriptPlayer::locate(objectName, why)) {
        answer = {{"x", at->x / engine::Screen::width()}, {"y", 1.0 - at->y / engine::Screen::height()}};
    } else {
        answer = {{"error", why}};
    }
    return pageText(answer);
}

// Every button and label on the screen now, as boxes in fractions of the
// canvas from its top left: [{"name", "kind": "button"|"text", "left",
// "top", "right", "bottom"}]. For tests that check where the controls are
// against what the page draws over the canvas. The page frees the text.
EMSCRIPTEN_KEEPALIVE char* cinch_widget_boxes() {
    nlohmann::json boxes = nlohmann::json::array();
    const engine::Vec2 screen(engine::Screen::width(), engine::Screen::height());
    const engine::ui::CanvasLayout layout = engine::ui::UISystem::currentLayout();
    for (const engine::ui::PlacedWidget& widget : layout.widgets()) {
        const auto* button = widget.object->getComponent<engine::ui::Button>();
        const auto* text = widget.object->getComponent<engine::ui::Text>();
        const bool isButton = button && button->enabled();
        if (!isButton && !(text && text->enabled() && !text->text().empty())) continue;
        engine::Vec2 low(widget.screenPoint(widget.min)), high(low);
        for (const engine::Vec2 corner :
             {widget.max, engine::Vec2(widget.min.x, widget.max.y), engine::Vec2(widget.max.x, widget.min.y)}) {
            low = glm::min(low, widget.screenPoint(corner));
            high = glm::max(high, widget.screenPoint(corner));
        }
        // Screen points run from the bottom left.
        boxes.push_back({{"name", widget.object->name()},
                         {"kind", isButton ? "button" : "text"},
                         {"left", low.x / screen.x},
                         {"right", high.x / screen.x},
                         {"top", 1.0 - high.y / screen.y},
                         {"bottom", 1.0 - low.y / screen.y}});
    }
    return pageText(boxes);
}
}

int main(int argc, char** argv) {
    // For the life of the page: main returns into the browser, which never
    // runs destructors.
    new engine::EngineContext;
    setenv("CINCH_ASSETS", kAssets, 1);
    setenv("CINCH_FONT", kFont, 1);
    engine::WebStorage::install();
    engine::WebHostBackend::install();

    game = new BrowserGame;
    std::optional<std::vector<cinch::ScriptStep>> script;
    if (const std::string path = scriptArgument(argc, argv); !path.empty()) {
        std::string error;
        script = cinch::ScriptPlayer::load(path, error);
        if (!script) {
            engine::Log::error("cinch: " + error);
            reportScript(error);
            return 2;
        }
    }

    engine::WindowSettings settings;
    settings.gles = true;
    try {
        game->window = std::make_unique<engine::Window>(settings);
    } catch (const std::exception& error) {
        engine::Log::error(std::string("cinch: no WebGL2 context (") + error.what() + ")");
        if (script) reportScript(std::string("no WebGL2 context: ") + error.what());
        return 3;
    }
    const auto size = game->window->drawableSize();
    engine::Screen::setSize(size.x, size.y);
    cinch::setUpGameInBrowser(game->hostView);
    const int samples = cinch_page_software_renderer() ? 1 : 4;
    game->renderer = std::make_unique<engine::Renderer>(*game->window, glm::ivec2{0, 0}, samples);
    cinch::attachRenderer(*game->renderer);
    if (script) game->player.emplace(std::move(*script), game->renderer.get(), "/tmp");
    game->windowed = std::make_unique<cinch::WindowedGame>(*game->window, game->player ? &*game->player : nullptr);

    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, contextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, contextRestored);

    engine::Runtime::get().scenes().loadScene(0);
    emscripten_set_main_loop(frame, 0, true);
    return 0;
}
