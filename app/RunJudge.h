#pragma once
// Judges one play of a level by its trace, not only by its verdict: what
// moved before Go, where every piece and every dummy ended against where it
// was at Go (in the vehicle's frame), how deep a rope (its points and the
// links between them) lay inside a body at Go (measured from the trace's
// shapes, not asked of the engine), what was
// launched at Go, and the glitches a player would see: a body at rest
// in mid-air (neither aboard nor on the ground), a body below the ground, a
// body moved before Go. Listens to the trace while it lives.
#include <map>
#include <string>
#include <vector>

#include "app/RunTrace.h"

namespace cinch {

struct RunFindings {
    // Before Go no input may move a body farther than this.
    static constexpr float kMovedBeforeGo = 0.02f;
    // How far from where it was at Go a piece may end in a win: a strapped
    // piece shifts a little under its strap, a belted dummy leans into its belt.
    static constexpr float kCargoPlace = 0.25f;
    static constexpr float kDummyPlace = 0.35f;
    // At Go no point of a rope's centre line (its points and the straight
    // links between them) may lie deeper than this inside a body.
    static constexpr float kRopeInside = 0.01f;
    // In the first half second after Go no piece (a dummy by its centre)
    // rises more than this above where it was, or moves more than this
    // across the vehicle: the start's lag runs along its length.
    static constexpr double kLaunchSeconds = 0.5;
    static constexpr float kLaunchRise = 0.3f;
    static constexpr float kLaunchSideways = 0.3f;

    float moved = 0;  // the farthest any body moved before Go, metres
    std::string movedBody;
    // "Lorry/Barrel2 0.61 m" for each strapped piece (held by a belt) or dummy beyond its allowance.
    std::vector<std::string> offPlace;
    // The same for every piece, strapped or not.
    std::vector<std::string> displaced;
    // The deepest any point of a rope's centre line lay inside a body at Go, and where:
    // "Lorry/Strap2 in Lorry/Crate1 0.12 m" (empty when none is deeper than kRopeInside).
    float ropeInside = 0;
    std::string ropeInsideAt;
    // "Lorry/Crate2 1.52 m up", "Hatch/Dummy1 0.41 m sideways" for each piece launched at Go.
    std::vector<std::string> launched;
    std::vector<std::string> onGround;    // bodies that touched the ground after Go
    std::vector<std::string> offVehicle;  // bodies outside the vehicle's load space at the last step
    std::vector<std::string> glitches;    // "Lorry/Barrel4 at rest in mid-air", ...
};

class RunJudge {
public:
    explicit RunJudge(RunTrace& trace);
    ~RunJudge();
    RunJudge(const RunJudge&) = delete;
    RunJudge& operator=(const RunJudge&) = delete;

    void see(const TraceStep& step);
    // What the steps seen so far show.
    RunFindings findings() const;

private:
    struct Body {
        bool dummy = false;
        engine::Vec3 first{0};  // world, at the first step seen
        float moved = 0;        // before Go
        engine::Vec3 atGo{0};   // local, at the last step before Go
        bool ground = false;    // after Go
        bool held = false;      // a frozen belt held it after Go
        bool below = false;
        // The last steps' local positions and support, for the rest test.
        std::vector<engine::Vec3> recent;
        bool aboard = true, touching = false;
    };
    void noteGlitch(const std::string& text);
    // A piece's way in the first moments after Go: `local` where it is now.
    void seeLaunch(const std::string& piece, const engine::Vec3& atGo, const engine::Vec3& local);
    void measureRopesAtGo(RunFindings& f) const;

    RunTrace& trace_;
    int listener_ = 0;
    bool started_ = false;  // a run step has been seen
    std::map<std::string, Body> bodies_;
    std::vector<std::string> order_;  // body names in trace order
    std::vector<std::string> glitches_;
    TraceStep atGo_;  // the last step before Go
    double goTime_ = 0;
    std::map<std::string, engine::Vec2> launch_;  // piece: the highest rise and the farthest sideways so far
    std::vector<std::string> launchOrder_;
};

}  // namespace cinch
