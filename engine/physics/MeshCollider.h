#pragma once
// A collider made from the object's current mesh when the shape is built.
// On a rope object the mesh is the rope's tube: the collider is a compound of
// capsules along it at the tube's radius (beltPieces: never inside what the
// belt lies on), a collider-only object of its own fixed in the rope's
// solver space (it moves rigidly with the vehicle the belt belongs to, and is
// never a piece of the vehicle's body). While the rope is simulated the shape
// follows it; when the rope freezes the shape is made once more from where it
// lies, and the belt's pull-only cable is added (see CableConstraint). One
// hull of the whole curve would fill the space under the belt, so a rope
// never gets one.
// Other objects give their mesh through setMeshProvider (the renderer's
// meshes) or setVertices; such a mesh becomes one convex hull. Triangle
// meshes are not simulated, so `convex` false builds the same shapes.
#include <functional>

#include "engine/physics/Collider.h"

namespace engine {

class Rope;

class MeshCollider final : public Collider {
public:
    bool convex = false;

    using MeshProvider = std::function<std::vector<Vec3>(const GameObject& object)>;
    // The vertices, in object space, of the mesh an object shows.
    static void setMeshProvider(MeshProvider provider);

    // Vertices in object space, used instead of the provider's.
    void setVertices(std::vector<Vec3> vertices);

    void describeShape(std::vector<ColliderShape>& out) const override;
    Transform* frame() const override;
    Rope* rope() const;
    // A rope's collider whose shape no longer matches its rope: the rope
    // moved on while simulated, or it froze (or thawed) since the shape was made.
    bool outOfDate() const;

private:
    std::vector<Vec3> vertices_;
    // What a rope's shape was made from.
    mutable std::vector<Vec3> builtFrom_;
    mutable bool builtFrozen_ = false;
};

}  // namespace engine
