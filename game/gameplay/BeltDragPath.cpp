/*
 * Builds the drag's route in world space. Of tells a truck level by a CarController below it, and
 * only then asks CargoTop how high to go, which gives four points; otherwise the route is just
 * start and target.
 */
#include "game/gameplay/BeltDragPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/OwnMeshes.h"

std::vector<engine::Vec3> BeltDragPath::Of(const engine::GameObject& level, const BeltDrag& end,
                                           const BucklesTrigger& buckle) {
    const engine::Vec3 start = end.transform()->position();
    engine::Vec3 target = buckle.transform()->position();
    target.z = start.z;
    std::vector<engine::Vec3> path{start};
    if (level.getComponentInChildren<CarController>()) {
        // With the end at y 1, the buckle at 0.5 and cargo up to 2, the carry runs at 2.6.
        const float lift = std::max({start.y, target.y, CargoTop(level)}) + kLiftClearance;
        path.push_back({start.x, lift, start.z});
        path.push_back({target.x, lift, start.z});
    }
    path.push_back(target);
    return path;
}

float BeltDragPath::CargoTop(const engine::GameObject& level) {
    // As the cargo shows: a drum's round collider or a crate's slats count
    // as the player sees them.
    float top = -1e9f;
    for (engine::Rigidbody* body : level.getComponentsInChildren<engine::Rigidbody>()) {
        if (!body->gameObject()->compareTag("Objects")) continue;
        OwnMeshes::forEachVertex(*body->transform(), [&](const engine::Vec3& p) { top = std::max(top, p.y); });
    }
    // Without a tagged body this is still -1e9, which loses to the two end heights in Of's max.
    return top;
}
