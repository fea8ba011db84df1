#pragma once
// Shows a new player the one drag that works, on the level in play: the
// home panel's hand (shown and hidden by the panel's own rules) presses the
// level's first belt end, lifts it clear over the cargo, carries it across
// and lays it on its buckle, then starts again, until the panel hides it at
// the first drop. Its buckle is the one that wears the end's colour (its
// hint colour), else the first buckle with a hint. The hand's pivot is its
// fingertip; it is placed in its parent's centre-anchored canvas units.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class TutorialHand : public engine::Component {
public:
    // One gesture and the pause after it, in seconds of game time.
    static constexpr float kCycle = 3.4f;

    void onEnable() override;
    void onUpdate() override;

    // Where the fingertip is `seconds` into a gesture, in screen pixels
    // (bottom left origin), and how it looks: its scale and opacity.
    struct Pose {
        engine::Vec2 screen{0};
        float scale = 1;
        float alpha = 1;
    };
    Pose PoseAt(float seconds) const;
    // The path shown, in world points (empty without a belt end and buckle).
    const std::vector<engine::Vec3>& Path() const { return path_; }

private:
    void FindPath();

    std::vector<engine::Vec3> path_;
    engine::Handle<engine::GameObject> level_;
    float time_ = 0;
};
