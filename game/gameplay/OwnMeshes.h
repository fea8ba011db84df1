#pragma once
// The visible meshes that move with an object: the mesh renderers in its
// subtree with no rigid body of their own on the way down (a truck's deck and
// cab, not the crate it carries; a crate and its slats; a dummy's limb).
// Framing, the vehicle's load space and whether a piece is still aboard are
// all judged by what the player sees, so they share this one rule.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

class OwnMeshes {
public:
    // Calls visit(world point) for every vertex of those meshes.
    template <class Visit>
    static void forEachVertex(const engine::Transform& root, Visit&& visit) {
        for (engine::MeshRenderer* renderer : of(root)) {
            const engine::Mat4 toWorld = renderer->transform()->localToWorldMatrix();
            for (const engine::Vertex& v : renderer->meshData().vertices) {
                visit(engine::Vec3(toWorld * engine::Vec4(v.position, 1)));
            }
        }
    }

    // The renderers themselves.
    static std::vector<engine::MeshRenderer*> of(const engine::Transform& root) {
        std::vector<engine::MeshRenderer*> own;
        for (engine::MeshRenderer* renderer : root.gameObject()->getComponentsInChildren<engine::MeshRenderer>()) {
            if (movesWith(*renderer, root)) own.push_back(renderer);
        }
        return own;
    }

private:
    static bool movesWith(const engine::MeshRenderer& renderer, const engine::Transform& root) {
        for (const engine::Transform* t = renderer.transform(); t && t != &root; t = t->parent()) {
            if (t->gameObject()->getComponent<engine::Rigidbody>()) return false;
        }
        return true;
    }
};
