/*
 * Judges whether a piece is aboard by comparing boxes in the vehicle's frame. The vehicle's box is
 * built once from its mesh vertices; a piece's box is kept in its own frame and carried through
 * world space into the vehicle's at each test.
 */
#include "game/gameplay/LoadSpace.h"

#include <glm/common.hpp>

#include "game/gameplay/OwnMeshes.h"

void LoadSpace::Bounds::add(const engine::Vec3& p) {
    // The first point replaces the zero defaults: x values 2 and 5 give 2 to 5, not 0 to 5.
    min = empty ? p : glm::min(min, p);
    max = empty ? p : glm::max(max, p);
    empty = false;
}

LoadSpace::LoadSpace(const engine::Transform& vehicle) : vehicle_(const_cast<engine::Transform*>(&vehicle)) {
    OwnMeshes::forEachVertex(vehicle, [&](const engine::Vec3& world) { bounds_.add(toVehicle(world)); });
}

LoadSpace::Bounds LoadSpace::boundsOf(const engine::Transform& piece) {
    Bounds own;
    const engine::Mat4 toPiece = piece.worldToLocalMatrix();
    OwnMeshes::forEachVertex(piece, [&](const engine::Vec3& world) { own.add(engine::Vec3(toPiece * engine::Vec4(world, 1))); });
    return own;
}

engine::Vec3 LoadSpace::toVehicle(const engine::Vec3& world) const {
    const engine::Transform* v = vehicle_.get();
    if (!v) return world;
    // Undoes position and rotation but not scale, so lengths stay in world units.
    return glm::inverse(v->rotation()) * (world - v->position());
}

bool LoadSpace::holds(const engine::Transform& piece, const Bounds& bounds) const {
    // With nothing to compare, the piece counts as aboard, so missing meshes cannot lose a level.
    if (!vehicle_ || bounds.empty || bounds_.empty) return true;
    Bounds seen;
    const engine::Mat4 toWorld = piece.localToWorldMatrix();
    // Each bit of the index picks max or min on one axis: corner 5 (binary 101) is max x, min y,
    // max z.
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 local(corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                                 corner & 4 ? bounds.max.z : bounds.min.z);
        seen.add(toVehicle(engine::Vec3(toWorld * engine::Vec4(local, 1))));
    }
    // The two boxes overlap: the piece's centre is within its half size of the vehicle's bounds.
    return glm::all(glm::lessThanEqual(seen.min, bounds_.max)) && glm::all(glm::greaterThanEqual(seen.max, bounds_.min));
}
