/*
 * Runs the game's frames one after another and measures how long the window was shown. Each pass
 * looks for a stop signal, then for a hidden window, and otherwise runs a frame with the time
 * since the last one and sleeps as long as the pacer asks. `began` marks where the uncounted time
 * starts, so code that moves it must first add that time to `shownSeconds` or mean to drop it.
 */
#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "app/FramePacer.h"
#include "app/StopSignals.h"
#include "app/WindowedGame.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace cinch {
namespace {

class SystemClock final : public WindowLoop::Clock {
public:
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleep(double seconds) override {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    // With a null event SDL leaves what arrived in its queue, for pumpEvents to read. SDL counts
    // in milliseconds: 0.1 s becomes 100.
    void waitForEvent(double seconds) override { SDL_WaitEventTimeout(nullptr, int(std::lround(seconds * 1000))); }
};

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

WindowLoop::Clock& WindowLoop::systemClock() {
    static SystemClock clock;
    return clock;
}

int WindowLoop::run(std::optional<long> frames) {
    engine::Window& window = game_.window();
    FramePacer pacer(window.refreshRate(), window.syncedToRefresh());
    double began = clock_.now();
    pacer.restart(began);
    long shown = 0;
    double shownSeconds = 0;  // hidden spells left out
    int stopSignal = 0;
    while (!frames || shown < *frames) {
        if ((stopSignal = StopSignals::received())) break;
        if (!window.shown()) {
            // Books the shown time up to here; moving `began` past the wait then drops the hidden
            // spell. Events must be pumped here because no frame does it: one left in the queue
            // would end each later wait at once.
            shownSeconds += clock_.now() - began;
            clock_.waitForEvent(kHiddenWaitSeconds);
            began = clock_.now();
            if (!game_.pumpEvents()) break;
            pacer.restart(began);
            continue;
        }
        const double now = clock_.now();
        const bool goOn = game_.frame(now - began);
        shownSeconds += now - began;
        began = now;
        ++shown;
        if (!goOn) break;
        pacer.setRefresh(window.refreshRate());
        clock_.sleep(pacer.frameEnded(clock_.now()));
    }
    // Adds the tail since the last frame began. The floor of 1e-9 in the log line keeps a run of
    // no length from dividing by zero.
    shownSeconds += clock_.now() - began;
    engine::Log::info(engine::format("[window] {0} frames in {1} s shown: {2} per second", shown,
                                     fixed(shownSeconds, 1), fixed(shown / std::max(shownSeconds, 1e-9), 1)));
    return stopSignal;
}

}  // namespace cinch
