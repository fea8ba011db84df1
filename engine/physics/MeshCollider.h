#pragma once
// A collider made from the object's current mesh when the shape is built.
// On a rope object the mesh is the rope's tube: the collider is a compound of
// one capsule per segment at the tube's radius, fixed in the rope's solver
// space (it moves rigidly with the vehicle the belt belongs to), and it adds
// the belt's pull-only cable (see CableConstraint). One hull of the whole
// curve would fill the space under the belt, so a rope never gets one.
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

private:
    std::vector<Vec3> vertices_;
};

}  // namespace engine
