#pragma once
// Copies of templates and of live objects, made inside one creation batch so
// that every onCreate sees its fields and the other new objects.
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"

namespace engine {

// The template's root under `parent` with the template's own local position,
// rotation and scale (a root of the active scene when `parent` is null).
// Object references inside the template point at the new objects. nullptr
// (after logging why) when the template is null or a scene.
GameObject* instantiate(Handle<Template> original, Transform* parent = nullptr);

// A copy of a live object and its subtree: name, tag, layer, own active flag,
// pose, children, and the registered components with their registered fields;
// references into the copied subtree point at the copies, others stay. Under
// `parent` the copy takes the original's local pose; without one it becomes
// a scene root at the original's world position and rotation. Components of
// unregistered types are left out (with a warning).
GameObject* instantiate(GameObject* original, Transform* parent = nullptr);

}  // namespace engine
