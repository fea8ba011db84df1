#pragma once
// Registers the physics and rope components with the component registry, so
// scene and template files can name them. The app and its tests call it.
namespace engine {

void registerPhysicsComponents();

}  // namespace engine
