#pragma once
// Plays a scripted session (docs/scripting.md): timed pointer presses,
// moves and releases, key presses, waits, checks and screenshots, fed into
// the real input path (engine::Input) so that widgets, belts and buttons see
// exactly what a player's fingers would give them. The app calls
// beforeFrame() once per frame before Runtime::runFrame; at the script's end
// the player asks the runtime to quit.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {
class Renderer;
}

namespace cinch {

// Where a pointer command aims: a screen point (pixels from the top left, as
// read off a screenshot) or an object by name (a widget's centre, or a scene
// object's position as the main camera sees it), plus an offset in pixels.
struct ScriptPoint {
    std::optional<engine::Vec2> pixels;
    std::string objectName;
    engine::Vec2 offset{0};
};

struct ScriptStep {
    enum class Kind {
        Wait,
        Press,
        Move,
        Release,
        Tap,
        Drag,
        Key,
        Screenshot,
        Expect,
        ExpectHidden,
        WaitFor,
        Log,
        Quit
    };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;
    ScriptPoint from, to;
    engine::Key key = engine::Key::Escape;
    std::string text;  // screenshot name, object name, log text
};

class ScriptPlayer {
public:
    // Reads a script; on a malformed line returns nothing and sets `error`
    // to "FILE:LINE: what is wrong".
    static std::optional<std::vector<ScriptStep>> parse(const std::string& text, const std::string& fileName,
                                                        std::string& error);
    static std::optional<std::vector<ScriptStep>> load(const std::string& path, std::string& error);

    // `renderer` may be null (then screenshot steps are logged as skipped);
    // screenshots go to `screenshotDir` as NAME.png.
    ScriptPlayer(std::vector<ScriptStep> steps, engine::Renderer* renderer, std::string screenshotDir);

    // Where a shown object is on screen (engine pixels from the bottom left):
    // a widget's centre, or a scene object's position as the main camera
    // sees it. Nothing, with `why` set, when no shown object has that name
    // or path (as a script's @NAME reads it).
    static std::optional<engine::Vec2> locate(const std::string& objectName, std::string& why);

    // Runs every step that is due before the coming frame and queues its input.
    void beforeFrame();

    // Every step ran, a last wait included.
    bool finished() const;
    // A check (expect, wait-for) failed or a screenshot could not be written.
    bool failed() const { return failed_; }
    // "line N: what", of the first failed check.
    const std::string& firstFailure() const { return firstFailure_; }

private:
    // A held pointer moving over time (drag, or move with seconds).
    struct Gesture {
        engine::Vec2 from{0}, to{0};
        double start = 0, duration = 0;
        bool releaseAtEnd = false;
    };

    // False when the step waits: it ends in a later frame.
    bool run(const ScriptStep& step, double now);
    std::optional<engine::Vec2> resolve(const ScriptPoint& point, int line);
    void advanceGesture(double now);
    void fail(int line, const std::string& what);

    std::vector<ScriptStep> steps_;
    engine::Renderer* renderer_;
    std::string screenshotDir_;
    size_t next_ = 0;
    double resumeAt_ = 0;
    std::optional<double> waitingSince_;  // of the wait-for step under way
    bool releasePending_ = false;
    engine::Vec2 pointer_{0};
    std::optional<Gesture> gesture_;
    bool failed_ = false;
    std::string firstFailure_;
};

}  // namespace cinch
