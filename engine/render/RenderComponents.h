#pragma once
// Makes the renderer's components known to scene and template files:
//   {"type": "MeshRenderer", "mesh": "Capsule", "size": [0.3, 1.2, 0.3],
//    "color": [1, 0.8, 0.2, 1], "castShadows": true}
//   {"type": "RopeRenderer", "radius": 0.025, "color": [...]}
// The app and the tests that load such files call it once.
namespace engine {

void registerRenderComponents();

}  // namespace engine
