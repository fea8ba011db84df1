/*
 * Gathers facts about bodies from trace steps and turns them into findings on request. see() runs
 * as the trace's listener: steps in the phase "home" set the reference positions, and from the
 * first other step on it records ground contacts and belt holds. findings() changes nothing, but
 * it judges place and rest by the latest steps seen, so its answer describes the end of a play
 * only once the play is over.
 */
#include "app/RunJudge.h"

#include <algorithm>
#include <cstdio>

namespace cinch {
namespace {

// A body whose centre is this far below the ground's top has sunk through it.
constexpr float kBelowGround = -0.05f;
// At rest: moved less than this in the vehicle's frame over the last steps.
constexpr size_t kRestSteps = 10;
constexpr float kRestDistance = 0.005f;

std::string metres(const std::string& name, float distance) {
    char text[32];
    std::snprintf(text, sizeof text, " %.2f m", distance);
    return name + text;
}

// The dummy a body belongs to: its ragdoll bodies are the dummy's direct children.
std::string dummyOf(const std::string& body) { return body.substr(0, body.rfind('/')); }

}  // namespace

RunJudge::RunJudge(RunTrace& trace) : trace_(trace) {
    // The listener captures this, so the judge must stay where it is, and the trace must outlive
    // it because the destructor calls it.
    listener_ = trace_.addListener([this](const TraceStep& step) { see(step); });
}

RunJudge::~RunJudge() { trace_.removeListener(listener_); }

void RunJudge::noteGlitch(const std::string& text) {
    if (std::find(glitches_.begin(), glitches_.end(), text) == glitches_.end()) glitches_.push_back(text);
}

void RunJudge::see(const TraceStep& step) {
    const bool home = step.phase == "home";
    if (!home) started_ = true;
    for (const TraceBody& b : step.bodies) {
        auto [it, fresh] = bodies_.try_emplace(b.name);
        Body& body = it->second;
        if (fresh) {
            order_.push_back(b.name);
            body.dummy = b.dummy;
            body.first = b.pos;
        }
        // atGo is overwritten until the run starts, which leaves the last step before Go. started_
        // is not cleared, so a later home step no longer counts as before Go.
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
        body.recent.push_back(b.local);
        if (body.recent.size() > kRestSteps) body.recent.erase(body.recent.begin());
        body.aboard = b.aboard;
        body.touching = b.ground;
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
        if (b.moved > RunFindings::kMovedBeforeGo) f.glitches.push_back(metres(name + " moved before Go", b.moved));
        if (b.ground) f.onGround.push_back(name);
        if (!b.aboard) f.offVehicle.push_back(name);
        // Compares the oldest and newest of 10 steps, nine intervals apart: 0.0005 m a step gives
        // 0.0045 m and counts as rest, 0.001 m gives 0.009 m and does not. With fewer steps no
        // body is resting.
        const bool resting = b.recent.size() == kRestSteps &&
                             glm::length(b.recent.back() - b.recent.front()) < kRestDistance;
        if (resting && !b.aboard && !b.touching) f.glitches.push_back(name + " at rest in mid-air");
        if (!started_ || b.recent.empty()) continue;
        // A dummy is judged by the mean of its bodies, so one swinging limb weighs little: 1 of 10
        // bodies displaced by 1 m shifts the mean by 0.1 m, within kDummyPlace.
        if (b.dummy) {
            auto& go = dummyGo[dummyOf(name)];
            auto& end = dummyEnd[dummyOf(name)];
            go.first += b.atGo;
            end.first += b.recent.back();
            ++go.second;
            ++end.second;
        } else if (const float d = glm::length(b.recent.back() - b.atGo); b.held && d > RunFindings::kCargoPlace) {
            f.offPlace.push_back(metres(name, d));
        }
    }
    for (const auto& [dummy, go] : dummyGo) {
        const auto& end = dummyEnd.at(dummy);
        const float d = glm::length(end.first / float(end.second) - go.first / float(go.second));
        if (d > RunFindings::kDummyPlace) f.offPlace.push_back(metres(dummy, d));
    }
    return f;
}

}  // namespace cinch
