#pragma once
// The trace of a run: one record per fixed physics step while a level is
// placed, of the level, its phase, the vehicle and every rigid body of its
// cargo and dummies (docs/scripting.md gives the JSON Lines form written by
// `cinch --trace FILE`). Listeners get each step after the step's contact
// events, so a loss the ground reported in that step is already in it.
// The trace watches whatever level LevelService has placed, and takes the
// level's bodies, names and ground afresh whenever a new one appears.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/ProjectedBounds.h"
#include "game/gameplay/LoadSpace.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Rope;
class Transform;
}  // namespace engine

class BeltDrag;

namespace cinch {

// The object path of `t` below `root` ("Lorry/Barrel2"): how traces and run
// results name a level's bodies.
std::string pathBelow(const engine::Transform* root, const engine::Transform* t);

// One solid piece of a body's shape, in the body's frame: a box (half
// extents), a cylinder or a capsule (radius, and half its height along the
// piece's own y: a capsule's between its two cap centres) or a sphere (radius).
struct TraceShape {
    enum class Type { Box, Cylinder, Capsule, Sphere };
    Type type = Type::Box;
    engine::Vec3 center{0};
    engine::Quat rot{1, 0, 0, 0};
    std::vector<float> half;

    // The point's depth inside the piece (negative outside), both in the body's frame.
    float depth(const engine::Vec3& point) const;
};
using TraceShapes = std::shared_ptr<const std::vector<TraceShape>>;

struct TraceBody {
    std::string name;    // object path below the level, as it was when the level was placed
    bool dummy = false;  // kind "dummy" (one body of a ragdoll), else "cargo"
    engine::Vec3 pos{0};
    engine::Vec3 local{0};         // in the vehicle's frame
    bool ground = false;           // touches the level's ground
    bool aboard = true;            // its piece (a dummy for a limb) is within the vehicle's load space (LoadSpace)
    bool held = false;             // a frozen belt holds it (its cable is fixed on it)
    engine::Quat rot{1, 0, 0, 0};  // world rotation
    TraceShapes shapes;            // its solid pieces; they move rigidly with it, so they are taken once
};

// A belt's rope: its centre line in world metres, from its anchor to its free end.
struct TraceRope {
    std::string name;      // the rope's object path below the level
    bool plugged = false;  // its end is in a buckle
    std::vector<engine::Vec3> points;
};

struct TraceStep {
    long frame = 0;
    double t = 0;       // game time, seconds
    std::string level;  // the level key (CarOutSide12) of the level as it was placed
    std::string phase;  // home, run, won, lost
    std::string vehicle;
    engine::Vec3 vehiclePos{0};
    engine::Quat vehicleRot{1, 0, 0, 0};
    TraceShapes vehicleShapes;  // the vehicle's own solid pieces (deck, rails, cab; floor, seats)
    std::optional<engine::CanvasBox> screen;
    std::vector<TraceBody> bodies;
    std::vector<TraceRope> ropes;
    std::string play;  // which play of the level the checker is at; empty elsewhere

    // One line of JSON, without the line end.
    std::string toJson() const;
};

class RunTrace final : public engine::EngineSystem {
public:
    using Listener = std::function<void(const TraceStep&)>;

    // Added to the runtime, after the systems already there (the physics
    // world among them); removed again when destroyed.
    RunTrace();
    ~RunTrace() override;
    RunTrace(const RunTrace&) = delete;
    RunTrace& operator=(const RunTrace&) = delete;

    // Returns the listener's number, for removeListener().
    int addListener(Listener listener);
    void removeListener(int id);
    // Written into every following step (the checker names its plays).
    void setPlay(std::string play) { play_ = std::move(play); }
    // Whether vehicle.screen is worked out (on the screen's canvas as it is
    // at each step): a trace written to a file has it; the checker's judge needs none.
    void setScreenBoxes(bool on) { screenBoxes_ = on; }

    void deliverPhysicsEvents() override;
    void reset() override;

private:
    struct Body {
        engine::Handle<engine::Rigidbody> rigidbody;
        std::string name;
        std::string piece;  // what is aboard or not as a whole: the body, or the dummy it is a limb of
        bool dummy = false;
        std::vector<engine::Handle<engine::Collider>> colliders;
        LoadSpace::Bounds bounds;
        TraceShapes shapes;
    };
    struct RopeOf {
        engine::Handle<engine::Rope> rope;
        std::string name;
        engine::Handle<BeltDrag> end;  // the belt end that plugs it, if any
    };
    void watch(engine::GameObject* level);
    bool touchesGround(const Body& body) const;

    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    std::string play_;
    bool screenBoxes_ = false;
    engine::Handle<engine::GameObject> level_;
    std::string levelKey_;
    engine::Handle<engine::Transform> vehicle_;
    LoadSpace loadSpace_;
    TraceShapes vehicleShapes_;
    std::vector<Body> bodies_;
    std::vector<RopeOf> ropes_;
    std::vector<engine::Handle<engine::Collider>> ground_;
    TraceStep step_;
};

// Writes every step of a trace, with its screen box, as one JSON line to a file.
class TraceFile {
public:
    // False (with the reason in `error`) when the file cannot be opened;
    // else the following steps of `trace` are written to it.
    bool open(const std::string& path, RunTrace& trace, std::string& error);
    void write(const TraceStep& step);
    // Ends the file. False when any of it could not be written (a full disk
    // takes the lines a buffer at a time): error() then names the file and
    // says why, and what is there is cut short.
    bool close();
    const std::string& error() const { return error_; }
    TraceFile() = default;
    ~TraceFile() { close(); }
    // The trace's listener holds on to this file.
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

private:
    void noteFailure();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace cinch
