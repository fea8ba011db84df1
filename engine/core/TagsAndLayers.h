#pragma once
// The project's tag list and its 32 named physics layers. The lists ship in
// assets/ProjectSettings.json and are installed at start-up; "Untagged" and
// "MainCamera" always exist, layer 0 is "Default".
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
};

}  // namespace engine
