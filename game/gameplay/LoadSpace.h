#pragma once
// Where a vehicle carries its load, in its own frame, taken from its
// visible meshes when the level is placed: a truck's is the footprint of its
// deck (the mesh "Deck"), from the deck's top upwards; a car's is its cabin,
// the footprint of its floor (the mesh "Floor") from the floor's top up to
// the top of the car. A piece is aboard while its centre (the middle of its
// own meshes) lies there: not beside the cab, hanging off the nose or under
// the deck, not out of the car's window. A vehicle with neither mesh carries
// its load in the box of all its meshes. A piece that is not aboard is off
// the vehicle, touching the ground or not.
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
    // The middle of that box, in the world, where the piece is now.
    static engine::Vec3 centreOf(const engine::Transform& piece, const Bounds& bounds);
    // Whether a point of the world lies in the load space.
    bool contains(const engine::Vec3& world) const;
    // Whether the piece, whose own box is `bounds`, is aboard.
    bool holds(const engine::Transform& piece, const Bounds& bounds) const {
        return bounds.empty || contains(centreOf(piece, bounds));
    }
    // A point in the vehicle's frame.
    engine::Vec3 toVehicle(const engine::Vec3& world) const;

    const engine::Transform* vehicle() const { return vehicle_.get(); }

private:
    engine::Handle<engine::Transform> vehicle_;
    Bounds space_;  // in the vehicle's frame
};
