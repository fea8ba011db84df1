/*
 * Builds the box in which a vehicle may carry load and tests world points against it. The
 * constructor reads the vehicle's meshes once and keeps the box in the vehicle's frame, so it
 * stays valid while the vehicle drives and turns. Pieces are handled likewise: boundsOf measures
 * in the piece's frame, centreOf brings the middle back to the world, and contains takes that
 * point into the vehicle's frame.
 */
#include "game/gameplay/LoadSpace.h"

#include <limits>

#include <glm/common.hpp>

#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/OwnMeshes.h"

// The first point sets both corners, or the zero defaults would stretch the box to the origin.
// Adding (2,1,5) and then (3,0,4) gives min (2,0,4) and max (3,1,5). `empty` is cleared last
// because both lines above read it.
void LoadSpace::Bounds::add(const engine::Vec3& p) {
    min = empty ? p : glm::min(min, p);
    max = empty ? p : glm::max(max, p);
    empty = false;
}

LoadSpace::LoadSpace(const engine::Transform& vehicle) : vehicle_(const_cast<engine::Transform*>(&vehicle)) {
    Bounds whole, floor;
    for (engine::MeshRenderer* renderer : OwnMeshes::of(vehicle)) {
        const std::string& name = renderer->gameObject()->name();
        const bool isFloor = name == "Deck" || name == "Floor";
        const engine::Mat4 toWorld = renderer->transform()->localToWorldMatrix();
        for (const engine::Vertex& v : renderer->meshData().vertices) {
            // toVehicle already works here because `vehicle_` is set in the initialiser list.
            const engine::Vec3 local = toVehicle(engine::Vec3(toWorld * engine::Vec4(v.position, 1)));
            whole.add(local);
            if (isFloor) floor.add(local);
        }
    }
    if (floor.empty) {
        space_ = whole;
        return;
    }
    // Over the floor's footprint, from its top: up to the roof in a car, without end on a truck.
    space_ = floor;
    // A floor mesh from y = 0.9 to y = 1.1 gives a space starting at 1.1, so a centre at 1.0 is
    // outside.
    space_.min.y = floor.max.y;
    space_.max.y =
        vehicle.gameObject()->getComponent<CarInsideController>() ? whole.max.y : std::numeric_limits<float>::max();
}

LoadSpace::Bounds LoadSpace::boundsOf(const engine::Transform& piece) {
    Bounds own;
    const engine::Mat4 toPiece = piece.worldToLocalMatrix();
    OwnMeshes::forEachVertex(
        piece, [&](const engine::Vec3& world) { own.add(engine::Vec3(toPiece * engine::Vec4(world, 1))); });
    return own;
}

// Takes the midpoint of the box, not the mean of its vertices. Empty bounds would yield the
// piece's origin, so callers test `empty` first.
engine::Vec3 LoadSpace::centreOf(const engine::Transform& piece, const Bounds& bounds) {
    return engine::Vec3(piece.localToWorldMatrix() * engine::Vec4((bounds.min + bounds.max) * 0.5f, 1));
}

engine::Vec3 LoadSpace::toVehicle(const engine::Vec3& world) const {
    const engine::Transform* v = vehicle_.get();
    if (!v) return world;
    // Undoes position and rotation but not scale, so distances stay in world units.
    return glm::inverse(v->rotation()) * (world - v->position());
}

bool LoadSpace::contains(const engine::Vec3& world) const {
    // Without a vehicle or any measured mesh there is nothing to judge by, so no point counts as
    // outside.
    if (!vehicle_ || space_.empty) return true;
    const engine::Vec3 local = toVehicle(world);
    return glm::all(glm::lessThanEqual(space_.min, local)) && glm::all(glm::lessThanEqual(local, space_.max));
}
