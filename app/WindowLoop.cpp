#include "app/WindowLoop.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "app/FramePacer.h"
#include "app/StopSignals.h"
#include "app/WindowedGame.h"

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
    void waitForEvent(double seconds) override { SDL_WaitEventTimeout(nullptr, int(std::lround(seconds * 1000))); }
};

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
    for (long shown = 0; !frames || shown < *frames;) {
        if (const int signal = StopSignals::received()) return signal;
        if (!window.shown()) {
            clock_.waitForEvent(kHiddenWaitSeconds);
            if (!game_.pumpEvents()) return 0;
            began = clock_.now();
            pacer.restart(began);
            continue;
        }
        const double now = clock_.now();
        if (!game_.frame(now - began)) return 0;
        began = now;
        ++shown;
        pacer.setRefresh(window.refreshRate());
        clock_.sleep(pacer.frameEnded(clock_.now()));
    }
    return 0;
}

}  // namespace cinch
