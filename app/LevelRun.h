#pragma once
// Plays one level headless through the real game code, as a player would:
// the level placed by LevelService in the game scene, belt ends dragged onto
// buckles with pointer input, Go pressed, the run watched to its verdict.
// The level checker plays each level in a fresh runtime; the soak plays one
// after another in the same game scene.
#include <string>
#include <vector>

#include "app/LevelCase.h"
#include "app/RunJudge.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

class BeltDrag;
class BucklesTrigger;

namespace cinch {

class GroundWatch;

// How a run ended.
struct RunResult {
    // Nothing in a level moves this fast: the truck drives at 14 m/s, and
    // what it hits at that speed (a drum on the road) leaves at up to about
    // twice that. A body faster than this was flung by a numeric glitch.
    static constexpr float kGlitchSpeed = 40;

    bool won = false;
    bool lost = false;
    double lossSeconds = 0;  // after Go
    std::string lostBody;    // the body that reached the ground, as a path below the level
    float peakSpeed = 0;     // the fastest any body of the level moved
    std::string peakBody;
    std::string problem;   // the run could not be played as asked
    RunFindings findings;  // what the trace showed, where the play was judged by one

    bool glitched() const { return peakSpeed > kGlitchSpeed; }
};

class LevelRun {
public:
    // A belt end let go outside a buckle glides back in 0.25 s.
    static constexpr double kReturnSeconds = 0.3;

    // `level` must outlive the run.
    explicit LevelRun(const LevelCase& level) : level_(level) {}

    // A reset runtime and a fresh game state (forgetGameProcessState) with the game
    // scene loaded; false (with the reason in `problem`) when the scene has
    // no CarPos anchor to place levels under.
    static bool openGameScene(std::string& problem);
    // Whether openGameScene() keeps the assets loaded so far (for a process
    // that plays many runs of unchanging assets); off by default.
    static void keepAssets(bool keep);

    // Places the level in the open game scene the way the game does, and
    // lets it settle; false (with the reason in `problem`) when it cannot
    // be played.
    bool place(std::string& problem);
    // openGameScene() and place().
    bool load(std::string& problem) { return openGameScene(problem) && place(problem); }

    int beltCount() const;

    // How a belt end is carried to a buckle.
    enum class Drag {
        Lifted,    // up over the cargo, across, and down, as a careful player does (a seat belt goes straight)
        High,      // up high over the load (the cargo, or a car's dummies), across, and down
        Straight,  // the straight way, through whatever lies between
        Looped,    // twice round the load between, then onto the buckle
        Flick,     // the straight way in 0.05 s, let go in the frame it arrives
    };

    // Drags the belt end onto the buckle with pointer events; false when it
    // did not plug.
    bool plug(const Plug& plug, std::string& problem, Drag how = Drag::Lifted);
    // Drags the belt end over the cargo onto a buckle in use and lets go
    // there: the buckle refuses it and it glides back.
    bool dropOnUsed(const std::string& belt, const std::string& buckle, std::string& problem);
    // Drags the belt end far off the screen and lets go there.
    bool releaseOffScreen(const std::string& belt, std::string& problem);
    // Presses the plugged belt end where it shows (its centre on the
    // screen, as a finger does), lifts it away and lets go; true when it left the buckle.
    bool takeOut(const Plug& plug);
    // Whether a press can reach the belt end where it is now.
    bool pressable(const std::string& belt) const;
    // Whether the belt end is plugged into the plug's buckle.
    bool plugged(const Plug& plug) const;
    struct Buckle {
        std::string path;
        engine::Vec3 position{0};
        bool used = false;  // a belt end is in it
    };
    // Every buckle of the level.
    std::vector<Buckle> buckles() const;
    // Waits until `seconds` have passed since the last belt end was let go.
    void waitAfterLastDrop(double seconds);

    // Presses Go and watches the run until it is lost or past the verdict.
    RunResult go();

    // Destroys the placed level, as LevelService does before placing the next.
    static void unload();

private:
    struct Ends {
        BeltDrag* belt = nullptr;
        BucklesTrigger* buckle = nullptr;
        engine::Vec3 pressAt{0};  // the belt end on the screen
    };
    // The belt end (and buckle) by path, checked to be pressable; false with the reason.
    bool find(const std::string& belt, const std::string& buckle, Ends& ends, std::string& problem) const;
    // Presses at `pressAt`, moves through the screen points, one move per
    // frame, and lets go at the last (in the same frame when `releaseWithLastMove`).
    void gesture(const engine::Vec3& pressAt, const std::vector<engine::Vec3>& moves, bool releaseWithLastMove);
    const GroundWatch* firstContact() const;
    void notePeakSpeed(RunResult& result) const;

    const LevelCase& level_;
    engine::Handle<engine::Transform> root_;
    std::vector<engine::Handle<GroundWatch>> watches_;
    double lastDrop_ = 0;  // game time of the last release
};

}  // namespace cinch
