#pragma once
// The pairing told without colour: a small numbered badge beside every belt
// end of the level in play, one number per belt colour, and, once the hint
// blinks a buckle, the same number beside that buckle. A player who cannot
// tell the hint colours apart pairs the numbers. The badges go at Go. It
// lives on the home panel (badges drawn under what comes after it), rebuilds
// its badges when another level is placed and follows the ends as they are
// dragged.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class BeltDrag;
class BucklesTrigger;

class PairNumbers : public engine::Component {
public:
    void onDisable() override;
    void onUpdate() override;

    // The number shown beside a belt end or a buckle; 0 for none (a decoy,
    // or a buckle whose hint is not blinking yet).
    int NumberOf(const engine::GameObject& object) const;

private:
    struct Badge {
        engine::Handle<engine::GameObject> target;
        engine::Handle<BucklesTrigger> buckle;  // null on a belt end
        engine::Handle<engine::GameObject> widget;
        int number;
    };
    void Build(engine::GameObject& level);
    void Clear();
    // Shows or hides the badge where its target shows now, clear of the
    // badges `taken` so far (canvas positions), which it joins when shown.
    void Place(Badge& badge, std::vector<engine::Vec2>& taken);

    engine::Handle<engine::GameObject> level_;
    std::vector<Badge> badges_;
};
