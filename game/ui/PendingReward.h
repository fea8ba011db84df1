#pragma once
// What a rewarded request must still find when its answer comes, for the
// host may answer late: the same level in play, with no result since the
// request. A watched ad pays also when its offer panel was closed in the
// meantime; a reward that finds the player has moved on to another level (or
// the level won or lost since) is dropped with a log line instead of being
// given to whatever is on screen then.
#include "engine/core/GameObject.h"
#include "game/ads/ADSpot.h"

class PendingReward {
public:
    explicit PendingReward(ADSpot rewardSpot);
    // False, after logging why, once the level it was for is no longer in play.
    bool StillDue() const;

private:
    engine::Handle<engine::GameObject> level_;
    bool hadLevel_;
    bool succeeded_;
    bool failed_;
    ADSpot rewardSpot_;
};
