#pragma once
// The project's tag list, its 32 named physics layers, and which layers meet
// in the physics. The lists ship in assets/ProjectSettings.json and are
// installed at start-up; "Untagged" and "MainCamera" always exist, layer 0 is
// "Default", and every layer meets every other unless the settings say
// otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TagsAndLayers {
public:
    static void setTags(const std::vector<std::string>& tags);
    // Layer names by index (at most 32; empty names are unused layers).
    static void setLayers(const std::vector<std::string>& layers);

    static bool isTag(std::string_view tag);
    // The layer's index, or -1 when no layer has that name.
    static int nameToLayer(std::string_view name);
    static std::string layerToName(int layer);

    // Objects on `layer` meet only objects on the layers of `mask` (bit i:
    // layer i), in collisions and trigger volumes alike; raycasts see every layer.
    static void setLayerMeets(int layer, uint32_t mask);
    // Both layers let the other meet them.
    static bool layersMeet(int a, int b);
    static void resetLayerMeets();
};

}  // namespace engine
