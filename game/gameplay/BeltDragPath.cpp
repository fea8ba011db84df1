#include "game/gameplay/BeltDragPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/Dummy.h"
#include "game/gameplay/OwnMeshes.h"

namespace {

// The level's load: its cargo, or in a car its dummies' limbs.
std::vector<engine::Rigidbody*> loadOf(const engine::GameObject& level) {
    std::vector<engine::Rigidbody*> load;
    const bool truck = level.getComponentInChildren<CarController>();
    for (engine::Rigidbody* body : level.getComponentsInChildren<engine::Rigidbody>()) {
        const engine::Transform* parent = body->transform()->parent();  // a ragdoll's bodies are its dummy's children
        if (truck ? body->gameObject()->compareTag("Objects") : parent && parent->gameObject()->getComponent<Dummy>()) {
            load.push_back(body);
        }
    }
    return load;
}

// Where the buckle is, at the end's depth.
engine::Vec3 targetOf(const BeltDrag& end, const BucklesTrigger& buckle) {
    engine::Vec3 target = buckle.transform()->position();
    target.z = end.transform()->position().z;
    return target;
}

std::vector<engine::Vec3> lifted(const engine::Vec3& start, const engine::Vec3& target, float top, float clearance) {
    const float lift = std::max({start.y, target.y, top}) + clearance;
    return {start, {start.x, lift, start.z}, {target.x, lift, start.z}, target};
}

}  // namespace

std::vector<engine::Vec3> BeltDragPath::Of(const engine::GameObject& level, const BeltDrag& end,
                                           const BucklesTrigger& buckle) {
    if (level.getComponentInChildren<CarController>()) return Over(level, end, buckle);
    return {end.transform()->position(), targetOf(end, buckle)};
}

std::vector<engine::Vec3> BeltDragPath::Over(const engine::GameObject& level, const BeltDrag& end,
                                             const BucklesTrigger& buckle, float clearance) {
    // As the load shows: a drum's round collider or a crate's slats count as the player sees them.
    float top = -1e9f;
    for (engine::Rigidbody* body : loadOf(level)) {
        OwnMeshes::forEachVertex(*body->transform(), [&](const engine::Vec3& p) { top = std::max(top, p.y); });
    }
    return lifted(end.transform()->position(), targetOf(end, buckle), top, clearance);
}

std::vector<engine::Vec3> BeltDragPath::Looped(const engine::GameObject& level, const BeltDrag& end,
                                               const BucklesTrigger& buckle, int turns) {
    // Looped round what of the load lies across the way, in the end's plane:
    // the box of the meshes near that plane and between the end and the buckle.
    constexpr float kNearPlane = 0.6f, kClearance = 0.25f;
    constexpr int kPointsPerTurn = 24;
    const engine::Vec3 start = end.transform()->position(), target = targetOf(end, buckle);
    const float left = std::min(start.x, target.x), right = std::max(start.x, target.x);
    engine::Vec3 low(1e9f), high(-1e9f);
    for (engine::Rigidbody* body : loadOf(level)) {
        OwnMeshes::forEachVertex(*body->transform(), [&](const engine::Vec3& p) {
            if (std::abs(p.z - start.z) > kNearPlane || p.x < left || p.x > right) return;
            low = glm::min(low, p);
            high = glm::max(high, p);
        });
    }
    if (low.x > high.x) low = high = (start + target) * 0.5f;
    const engine::Vec3 centre = (low + high) * 0.5f;
    const engine::Vec2 radii = engine::Vec2(high - low) * 0.5f * 1.42f + kClearance;  // the box within the ellipse
    // From the end's side over the top first: the angle falls from the left, rises from the right.
    const float from = std::atan2(start.y - centre.y, start.x - centre.x);
    const float way = start.x < centre.x ? -1.0f : 1.0f;
    std::vector<engine::Vec3> path{start};
    for (int i = 0; i <= turns * kPointsPerTurn; ++i) {
        const float angle = from + way * 2 * glm::pi<float>() * float(i) / kPointsPerTurn;
        path.push_back({centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle), start.z});
    }
    path.push_back(target);
    return path;
}
