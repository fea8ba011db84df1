/*
 * Runs one frame of the game in a window: drains SDL's pending events, tells the engine the
 * drawable size, lets the script act, then runs the engine's frame. Mouse and touch become one
 * stream of pointer events in drawable pixels. The events are taken first, so that what they queue
 * is waiting when the engine's frame starts.
 */
#include "app/WindowedGame.h"

#include "app/ScriptPlayer.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

namespace cinch {
namespace {

// Pointer positions arrive in window points from the top left; the engine
// wants drawable pixels from the bottom left.
engine::Vec2 toScreen(const engine::Window& window, float x, float y) {
    const auto points = window.size();
    const auto pixels = window.drawableSize();
    // On a dense display one point spans several pixels: with 800x600 points and 1600x1200 pixels
    // both scales are 2, so a click at (100, 50) becomes (200, 1100).
    const float sx = float(pixels.x) / float(points.x), sy = float(pixels.y) / float(points.y);
    return {x * sx, float(pixels.y) - y * sy};
}

// Touch positions arrive normalised to the window.
engine::Vec2 touchToScreen(const engine::Window& window, float x, float y) {
    const auto pixels = window.drawableSize();
    // In a drawable of 1000x2000 pixels a touch at (0.5, 0.25) becomes (500, 1500).
    return {x * float(pixels.x), float(pixels.y) - y * float(pixels.y)};
}

}  // namespace

bool WindowedGame::frame(double realSeconds) {
    if (!pumpEvents()) return false;
    const auto size = window_.drawableSize();
    // Set anew each frame, before the script and the engine run, so both work with the current
    // size after a resize.
    engine::Screen::setSize(size.x, size.y);
    if (script_) script_->beforeFrame();
    engine::Runtime& runtime = engine::Runtime::get();
    runtime.runFrame(realSeconds);
    // A quit requested during the frame takes effect once that frame has run to its end.
    return !runtime.quitRequested();
}

bool WindowedGame::pumpEvents() {
    using Type = engine::PointerEvent::Type;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // Mouse events SDL makes up from touches are ignored in favour of these.
            case SDL_FINGERDOWN:
                if (!touch_.down) {
                    touch_ = {true, e.tfinger.fingerId};
                    engine::Input::queuePointer(Type::Press, touchToScreen(window_, e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (touch_.down && e.tfinger.fingerId == touch_.finger)
                    engine::Input::queuePointer(Type::Move, touchToScreen(window_, e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (touch_.down && e.tfinger.fingerId == touch_.finger) {
                    // Frees the pointer for the next finger down; without this, every later touch
                    // would be ignored.
                    touch_.down = false;
                    engine::Input::queuePointer(Type::Release, touchToScreen(window_, e.tfinger.x, e.tfinger.y));
                }
                break;
            // Returns at once, so events queued behind the quit stay unread.
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                // SDL marks mouse events it makes from touches with this id; without the check one
                // tap could press twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    engine::Input::queuePointer(Type::Press, toScreen(window_, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Only a drag with the left button held counts, so hovering queues nothing.
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                    engine::Input::queuePointer(Type::Move, toScreen(window_, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    engine::Input::queuePointer(Type::Release, toScreen(window_, e.button.x, e.button.y));
                break;
            case SDL_KEYDOWN:
                // A held key sends repeats; skipping them gives one Escape per press.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    engine::Input::queueKeyDown(engine::Key::Escape);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine::Runtime::get().applicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Runtime::get().applicationFocus(false);
                break;
            default: break;
        }
    }
    return true;
}

}  // namespace cinch
