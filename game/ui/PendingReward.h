#pragma once
// What a rewarded request made on a panel must still find when its answer
// comes, for the host may answer late: the panel open ever since, and the
// same level in play. A reward that finds the player has moved on is dropped
// with a log line instead of being given to whatever is on screen then.
#include "engine/core/GameObject.h"
#include "game/ads/ADSpot.h"
#include "game/ui/BasePanel.h"

class PendingReward {
public:
    PendingReward(BasePanel* panel, ADSpot rewardSpot);
    // False, after logging why, once the panel was closed or the level replaced.
    bool StillDue() const;

private:
    engine::Handle<BasePanel> panel_;
    unsigned opening_;
    engine::Handle<engine::GameObject> level_;
    bool hadLevel_;
    ADSpot rewardSpot_;
};
