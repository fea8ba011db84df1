#pragma once
// The loose cargo inside an in-car vehicle: the rigid bodies of this
// object's direct children that were active when the level was placed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

class CarInsideGoodsController : public engine::Component {
public:
    void onCreate() override;
    void FindActiveGoods();
    // Moves every item under the controller's grandparent, keeping its pose.
    void ResetParent();
    // Hands every item to the physics (turns kinematic mode off).
    void SetAllGoodsKinematic();
    void ReadyToShake();

    // Entries are null for children without a rigid body; they are skipped.
    std::vector<engine::Handle<engine::Rigidbody>> _goodsList;
};
