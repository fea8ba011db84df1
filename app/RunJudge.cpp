/*
 * Builds up, step by step, a per-body record of a traced run and turns it into RunFindings on
 * request. see() is called by the trace for each step: home steps before the start set the
 * baseline, and later steps are compared with it. findings() changes nothing in the judge, so it
 * can be asked at any point; before a step outside "home" has arrived, it leaves out displacement,
 * rope and launch results. The rope test uses only the saved atGo_ step, so it does not ask the
 * engine for anything.
 */
#include "app/RunJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cinch {
namespace {

// A body whose centre is this far below the ground's top has sunk through it.
constexpr float kBelowGround = -0.05f;
// At rest: moved less than this in the vehicle's frame over the last steps.
constexpr size_t kRestSteps = 10;
constexpr float kRestDistance = 0.005f;
// A rope's links are measured every this many metres along them.
constexpr float kLinkSample = 0.02f;

std::string metres(const std::string& name, float distance) {
    char text[32];
    std::snprintf(text, sizeof text, " %.2f m", distance);
    return name + text;
}

// The dummy a body belongs to: its ragdoll bodies are the dummy's direct children.
std::string dummyOf(const std::string& body) { return body.substr(0, body.rfind('/')); }

}  // namespace

// The listener captures this object's address, so the trace must outlive the judge: the destructor
// unregisters through the same reference.
RunJudge::RunJudge(RunTrace& trace) : trace_(trace) {
    listener_ = trace_.addListener([this](const TraceStep& step) { see(step); });
}

RunJudge::~RunJudge() { trace_.removeListener(listener_); }

// Each text is kept once, in the order first noted.
void RunJudge::noteGlitch(const std::string& text) {
    if (std::find(glitches_.begin(), glitches_.end(), text) == glitches_.end()) glitches_.push_back(text);
}

void RunJudge::seeLaunch(const std::string& piece, const engine::Vec3& atGo, const engine::Vec3& local) {
    auto [it, fresh] = launch_.try_emplace(piece, engine::Vec2(0));
    if (fresh) launchOrder_.push_back(piece);
    it->second = glm::max(it->second, engine::Vec2(local.y - atGo.y, std::abs(local.x - atGo.x)));
}

void RunJudge::see(const TraceStep& step) {
    const bool home = step.phase == "home";
    // Overwritten at each home step until the start, so the last one remains. A home step after
    // that no longer touches the baseline.
    if (home && !started_) {
        atGo_ = step;
        goTime_ = step.t;
    }
    if (!home) started_ = true;
    // With Go at 2.00 s, steps up to and including 2.50 s count; the small addition keeps rounding
    // from dropping the last one.
    const bool launching = !home && step.t <= goTime_ + RunFindings::kLaunchSeconds + 1e-6;
    struct Centre {
        engine::Vec3 atGo{0}, now{0};  // sums of its bodies' places
        int bodies = 0;
    };
    std::map<std::string, Centre> dummies;
    for (const TraceBody& b : step.bodies) {
        auto [it, fresh] = bodies_.try_emplace(b.name);
        Body& body = it->second;
        if (fresh) {
            order_.push_back(b.name);
            body.dummy = b.dummy;
            body.first = b.pos;
        }
        // The two branches keep the phases apart: handling before Go can't count as ground
        // contact, and driving can't count as movement before Go.
        if (home && !started_) {
            body.moved = std::max(body.moved, glm::length(b.pos - body.first));
            body.atGo = b.local;
        } else {
            body.ground = body.ground || b.ground;
            body.held = body.held || b.held;
        }
        if (b.pos.y < kBelowGround && !body.below) {
            body.below = true;
            noteGlitch(b.name + " below the ground");
        }
        // A sliding window of the last kRestSteps places, filled in every phase.
        body.recent.push_back(b.local);
        if (body.recent.size() > kRestSteps) body.recent.erase(body.recent.begin());
        body.aboard = b.aboard;
        body.touching = b.ground;
        if (!launching) continue;
        if (b.dummy) {
            Centre& c = dummies[dummyOf(b.name)];
            c.atGo += body.atGo;
            c.now += b.local;
            ++c.bodies;
        } else {
            seeLaunch(b.name, body.atGo, b.local);
        }
    }
    // An entry exists only once a body was added to it, so the divisor is at least 1.
    for (const auto& [dummy, c] : dummies) seeLaunch(dummy, c.atGo / float(c.bodies), c.now / float(c.bodies));
}

void RunJudge::measureRopesAtGo(RunFindings& f) const {
    struct Solid {
        const std::string* name;
        engine::Vec3 pos;
        engine::Quat toLocal;
        const std::vector<TraceShape>* shapes;
    };
    std::vector<Solid> solids;
    for (const TraceBody& b : atGo_.bodies) {
        // Names and shapes are pointed to inside atGo_, which stays unchanged during this const
        // call. The inverse rotation is worked out once, as every rope point needs it.
        if (b.shapes) solids.push_back({&b.name, b.pos, glm::inverse(b.rot), b.shapes.get()});
    }
    if (atGo_.vehicleShapes) {
        solids.push_back({&atGo_.vehicle, atGo_.vehiclePos, glm::inverse(atGo_.vehicleRot), atGo_.vehicleShapes.get()});
    }
    // The rope's centre line: its points and the straight links between them.
    std::vector<engine::Vec3> line;
    for (const TraceRope& rope : atGo_.ropes) {
        line.clear();
        for (size_t i = 0; i < rope.points.size(); ++i) {
            line.push_back(rope.points[i]);
            if (i + 1 == rope.points.size()) break;
            const engine::Vec3 a = rope.points[i], b = rope.points[i + 1];
            // A 0.05 m link gives 3 samples, so two points are added, at one and two thirds. A
            // link of 0.02 m or less gets none, its ends being close enough.
            const int samples = int(std::ceil(glm::length(b - a) / kLinkSample));
            for (int k = 1; k < samples; ++k) line.push_back(glm::mix(a, b, float(k) / float(samples)));
        }
        for (const engine::Vec3& p : line) {
            for (const Solid& s : solids) {
                const engine::Vec3 local = s.toLocal * (p - s.pos);
                for (const TraceShape& shape : *s.shapes) {
                    const float depth = shape.depth(local);
                    // The running maximum starts at 0, so points outside a shape, with negative
                    // depth, never get past here.
                    if (depth <= f.ropeInside) continue;
                    f.ropeInside = depth;
                    f.ropeInsideAt = metres(rope.name + " in " + *s.name, depth);
                }
            }
        }
    }
    if (f.ropeInside <= RunFindings::kRopeInside) {
        f.ropeInside = 0;
        f.ropeInsideAt.clear();
    }
}

RunFindings RunJudge::findings() const {
    RunFindings f;
    f.glitches = glitches_;
    std::map<std::string, std::pair<engine::Vec3, int>> dummyGo, dummyEnd;
    for (const std::string& name : order_) {
        const Body& b = bodies_.at(name);
        if (b.moved > f.moved) {
            f.moved = b.moved;
            f.movedBody = name;
        }
        // Added to the copy in f, not to glitches_, so repeated calls do not pile up entries.
        if (b.moved > RunFindings::kMovedBeforeGo) f.glitches.push_back(metres(name + " moved before Go", b.moved));
        if (b.ground) f.onGround.push_back(name);
        if (!b.aboard) f.offVehicle.push_back(name);
        const bool resting =
            b.recent.size() == kRestSteps && glm::length(b.recent.back() - b.recent.front()) < kRestDistance;
        if (resting && !b.aboard && !b.touching) f.glitches.push_back(name + " at rest in mid-air");
        if (!started_ || b.recent.empty()) continue;
        if (b.dummy) {
            auto& go = dummyGo[dummyOf(name)];
            auto& end = dummyEnd[dummyOf(name)];
            go.first += b.atGo;
            end.first += b.recent.back();
            ++go.second;
            ++end.second;
        } else if (const float d = glm::length(b.recent.back() - b.atGo); d > RunFindings::kCargoPlace) {
            f.displaced.push_back(metres(name, d));
            if (b.held) f.offPlace.push_back(metres(name, d));
        }
    }
    // Compares the dummy's mean place, not its limbs one by one: two limbs moving 0.5 m in
    // opposite directions cancel out.
    for (const auto& [dummy, go] : dummyGo) {
        const auto& end = dummyEnd.at(dummy);
        const float d = glm::length(end.first / float(end.second) - go.first / float(go.second));
        if (d > RunFindings::kDummyPlace) {
            f.offPlace.push_back(metres(dummy, d));
            f.displaced.push_back(metres(dummy, d));
        }
    }
    if (!started_) return f;
    measureRopesAtGo(f);
    for (const std::string& piece : launchOrder_) {
        const engine::Vec2 way = launch_.at(piece);
        if (way.x > RunFindings::kLaunchRise) f.launched.push_back(metres(piece, way.x) + " up");
        if (way.y > RunFindings::kLaunchSideways) f.launched.push_back(metres(piece, way.y) + " sideways");
    }
    return f;
}

}  // namespace cinch
