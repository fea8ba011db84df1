#include "game/gameplay/BeltDragPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CarController.h"

std::vector<engine::Vec3> BeltDragPath::Of(const engine::GameObject& level, const BeltDrag& end,
                                           const BucklesTrigger& buckle) {
    const engine::Vec3 start = end.transform()->position();
    engine::Vec3 target = buckle.transform()->position();
    target.z = start.z;
    std::vector<engine::Vec3> path{start};
    if (level.getComponentInChildren<CarController>()) {
        const float lift = std::max({start.y, target.y, CargoTop(level)}) + kLiftClearance;
        path.push_back({start.x, lift, start.z});
        path.push_back({target.x, lift, start.z});
    }
    path.push_back(target);
    return path;
}

float BeltDragPath::CargoTop(const engine::GameObject& level) {
    float top = -1e9f;
    for (engine::BoxCollider* box : level.getComponentsInChildren<engine::BoxCollider>()) {
        if (!box->compareTag("Objects")) continue;
        const engine::Transform* t = box->transform();
        const engine::Vec3 centre = t->transformPoint(box->center);
        top = std::max(top, centre.y + 0.5f * std::abs(box->size.y * t->localScale().y));
    }
    return top;
}
