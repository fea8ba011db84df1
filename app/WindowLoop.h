#pragma once
// The desktop's loop around WindowedGame: frames paced to the display
// (FramePacer), none at all while the window is hidden or minimised (it
// waits for the window's events instead, and the first frame after it is
// shown again begins at once, without the hidden spell in its length), and
// a stop signal noticed between frames.
#include <optional>

namespace cinch {

class WindowedGame;

class WindowLoop {
public:
    // While hidden, a stop signal is noticed within this many seconds.
    static constexpr double kHiddenWaitSeconds = 0.1;

    // The time and the waits of the loop: the system's, or a test's fixed step clock.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual double now() = 0;
        // Waits out the rest of a frame.
        virtual void sleep(double seconds) = 0;
        // Waits until the window has an event or `seconds` have passed.
        virtual void waitForEvent(double seconds) = 0;
    };
    // The steady clock, and SDL's wait for events.
    static Clock& systemClock();

    explicit WindowLoop(WindowedGame& game, Clock& clock = systemClock()) : game_(game), clock_(clock) {}

    // Runs frames until the game ends or `frames` frames were shown; returns
    // the stop signal that ended it early, or 0.
    int run(std::optional<long> frames);

private:
    WindowedGame& game_;
    Clock& clock_;
};

}  // namespace cinch
