/*
 * Drains SDL's queue and turns what it finds into engine input. Mouse and finger events end up in
 * one stream of Press, Move and Release, with positions converted to the engine's pixels on the
 * way. The caller keeps the TouchPointer from one call to the next, since a finger that goes down
 * in one call may lift in a later one. Focus changes go straight to the runtime instead of the
 * input queue, so the game hears them while the pump is still running.
 */
#include "app/WindowEvents.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Window.h"

namespace cinch {
namespace {

// Pointer positions arrive in window points from the top left; the engine
// wants drawable pixels from the bottom left.
engine::Vec2 toScreen(const engine::Window& window, float x, float y) {
    const auto points = window.size();
    const auto pixels = window.drawableSize();
    // Points and pixels differ on a high-density display. With 800x600 points over 1600x1200
    // pixels both scales are 2, so a click at (100, 50) becomes (200, 1100).
    const float sx = float(pixels.x) / float(points.x), sy = float(pixels.y) / float(points.y);
    return {x * sx, float(pixels.y) - y * sy};
}

// Touch positions arrive normalised to the window.
engine::Vec2 touchToScreen(const engine::Window& window, float x, float y) {
    const auto pixels = window.drawableSize();
    return {x * float(pixels.x), float(pixels.y) - y * float(pixels.y)};
}

}  // namespace

bool pumpEvents(const engine::Window& window, TouchPointer& touch) {
    using Type = engine::PointerEvent::Type;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_FINGERDOWN:
                // A second finger's press is dropped and its id is not stored, so its moves and
                // its lift fail the id test below. If it still rests on the screen when the first
                // lifts, it does not take over: that needs a new finger-down.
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
                // Leaves at once: events behind the quit stay in SDL's queue.
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    engine::Input::queuePointer(engine::PointerEvent::Type::Press, toScreen(window, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Motion with the left button up is dropped, so the mouse sends Move only during a
                // drag, as a finger does.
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


}  // namespace cinch
