#pragma once
// The drag that plugs a belt end into a buckle, as the world points the
// pointer passes through: a truck's strap is lifted clear over the highest
// cargo, carried across and lowered onto its ratchet, as a player lifts it;
// a seat belt goes straight across to its buckle. The end keeps its depth
// (a drag never changes it), so every point has the end's world z. The
// level checker drags along it and along the other ways a player may take
// (lifted over the load in either mode, looped round it); the tutorial
// hand shows it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class BeltDrag;
class BucklesTrigger;

class BeltDragPath {
public:
    // How far above the highest cargo a strap is carried across, in metres,
    // and how high a player may lift it who lifts it as far as it goes.
    static constexpr float kLiftClearance = 0.6f;
    static constexpr float kHighLiftClearance = 1.5f;

    // From the end's position to the buckle's, through `level`'s cargo's
    // clearance when the level is a truck's.
    static std::vector<engine::Vec3> Of(const engine::GameObject& level, const BeltDrag& end,
                                        const BucklesTrigger& buckle);

    // Lifted `clearance` over the level's load (its cargo, or the dummies of
    // a car), carried across and lowered onto the buckle.
    static std::vector<engine::Vec3> Over(const engine::GameObject& level, const BeltDrag& end,
                                          const BucklesTrigger& buckle, float clearance = kLiftClearance);
    // Round the load between the end and the buckle `turns` times (over it
    // first, then down its far side and back under it), then onto the buckle.
    static std::vector<engine::Vec3> Looped(const engine::GameObject& level, const BeltDrag& end,
                                            const BucklesTrigger& buckle, int turns);
};
