#pragma once
// Where a vehicle carries its load: the box its own visible meshes (deck,
// racks, cab; floor, seats, frame) fill in its frame, taken when the level is
// placed. A piece is aboard while its own meshes reach into that box, that
// is, until its centre is beyond the vehicle's bounds by more than its own
// half size. A piece that is not aboard is off the vehicle, touching the
// ground or not.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class LoadSpace {
public:
    struct Bounds {
        engine::Vec3 min{0}, max{0};
        bool empty = true;
        void add(const engine::Vec3& p);
    };

    LoadSpace() = default;
    explicit LoadSpace(const engine::Transform& vehicle);

    // The box a piece's own meshes (those with no other body on the way
    // down: a crate with its slats, one limb of a dummy) fill in its frame.
    // It moves rigidly with the piece, so it is taken once.
    static Bounds boundsOf(const engine::Transform& piece);
    // Whether the piece, whose own box is `bounds`, reaches into the load space.
    bool holds(const engine::Transform& piece, const Bounds& bounds) const;
    // A point in the vehicle's frame.
    engine::Vec3 toVehicle(const engine::Vec3& world) const;

    const engine::Transform* vehicle() const { return vehicle_.get(); }

private:
    engine::Handle<engine::Transform> vehicle_;
    Bounds bounds_;
};
