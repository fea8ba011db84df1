/*
 * Stores tag names, layer names and one 32-bit mask per layer in the current engine context.
 * Installing names leaves the masks alone, and a layer's index is its position in the name list.
 * Whether two layers meet is read from both masks.
 */
#include "engine/core/TagsAndLayers.h"

#include <algorithm>
#include <cassert>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct Lists {
    std::vector<std::string> tags{"Untagged", "MainCamera"};
    std::vector<std::string> layers{"Default"};
    uint32_t meets[32];
    // All bits set: every layer meets every other until a mask is stored.
    Lists() { std::fill(std::begin(meets), std::end(meets), ~0u); }
};

Lists& lists() { return context().part<Lists>(); }

}  // namespace

void TagsAndLayers::setTags(const std::vector<std::string>& tags) {
    Lists& l = lists();
    l.tags = {"Untagged", "MainCamera"};
    for (const auto& t : tags) {
        // isTag() reads the list being filled, so duplicates and the two built-in names are
        // skipped: Enemy, MainCamera, Enemy adds just one tag.
        if (!isTag(t)) l.tags.push_back(t);
    }
}

void TagsAndLayers::setLayers(const std::vector<std::string>& layers) {
    Lists& l = lists();
    l.layers.assign(layers.begin(), layers.begin() + std::min<size_t>(layers.size(), 32));
    if (l.layers.empty()) l.layers.push_back("Default");
}

bool TagsAndLayers::isTag(std::string_view tag) {
    const auto& t = lists().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}

int TagsAndLayers::nameToLayer(std::string_view name) {
    // Empty names mark unused layers, so a search for one must not return the first gap.
    if (name.empty()) return -1;
    const auto& l = lists().layers;
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : int(it - l.begin());
}

std::string TagsAndLayers::layerToName(int layer) {
    const auto& l = lists().layers;
    return layer >= 0 && size_t(layer) < l.size() ? l[layer] : std::string();
}

void TagsAndLayers::setLayerMeets(int layer, uint32_t mask) {
    assert(layer >= 0 && layer < 32 && "layers are 0 to 31");
    // Checked again because the assert is gone in release builds; a bad index is then ignored.
    if (layer >= 0 && layer < 32) lists().meets[layer] = mask;
}

bool TagsAndLayers::layersMeet(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    const Lists& l = lists();
    // One refusal is enough: with mask 1 on layer 3 and full masks elsewhere, 3 and 0 meet, but 3
    // and 5 do not, in either argument order.
    return (l.meets[a] >> b & 1u) && (l.meets[b] >> a & 1u);
}

void TagsAndLayers::resetLayerMeets() { std::fill(std::begin(lists().meets), std::end(lists().meets), ~0u); }

}  // namespace engine
