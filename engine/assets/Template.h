#pragma once
// A template (assets/<path>.json: one object tree) or a scene file
// (assets/Scenes/<name>.json: {"objects": [root trees]}), parsed and checked
// when it is loaded: component types, field names and value types, tags,
// layers, object paths and nested templates. Loading never instantiates;
// see instantiate() in Instantiate.h and the scene builder in AssetSystem.h.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/ComponentType.h"
#include "engine/core/Math.h"

namespace engine {

class Template final : public Asset {
public:
    struct ComponentEntry {
        const ComponentType* type = nullptr;
        std::optional<bool> enabled;
        nlohmann::json fields = nlohmann::json::object();
        size_t index = 0;  // position in the file's "components" list, for messages
    };

    // What an object entry or an override sets; unset values keep what the
    // object already has (the defaults, or the nested template's values).
    struct Properties {
        std::optional<std::string> name, tag;
        std::optional<int> layer;
        std::optional<bool> active;
        std::optional<Vec3> position, rotation, scale;  // rotation: Euler degrees
        std::vector<ComponentEntry> components;
    };

    struct Node {
        Properties properties;
        std::vector<Node> children;
        // A nested template: its root stands here, changed by `properties`
        // (components by type) and by `overrides` of deeper objects by path.
        Handle<Template> nested;
        std::string nestedPath;  // set with `nested`, for messages
        std::vector<std::pair<std::string, Properties>> overrides;
        std::string location;  // the object's path in this file, for messages
    };

    // Names, components and children of the objects a file makes, nested
    // templates expanded: what object paths are checked against on load.
    struct Outline {
        std::string name;
        std::vector<const ComponentType*> components;
        std::vector<Outline> children;
    };

    // The Resources loader for templates and scenes.
    static std::unique_ptr<Asset> load(const std::string& path);

    bool isScene() const { return isScene_; }
    // A template has exactly one root; a scene any number.
    const std::vector<Node>& roots() const { return roots_; }
    const std::vector<Outline>& outlines() const { return outlines_; }
    // "<path>.json", the name messages use.
    const std::string& fileName() const { return fileName_; }

private:
    friend class TemplateParser;
    bool isScene_ = false;
    std::vector<Node> roots_;
    std::vector<Outline> outlines_;
    std::string fileName_;
};

}  // namespace engine
