#pragma once
// A named animation of a given length with its events, kept in time order.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEvent.h"

namespace engine {

class AnimationClip {
public:
    AnimationClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const { return length_; }

    const std::vector<AnimationEvent>& events() const { return events_; }
    // After the events at the same time or earlier.
    void addEvent(AnimationEvent event) {
        auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                                   [](float time, const AnimationEvent& e) { return time < e.time; });
        events_.insert(at, std::move(event));
    }
    void clearEvents() { events_.clear(); }

private:
    std::string name_;
    float length_;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
