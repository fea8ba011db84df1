/*
 * Connects the asset layer to the runtime at start-up and builds scenes from template files on
 * request. Initialising registers the camera component, hands the scene manager a builder
 * callback, then reads the project settings into TagsAndLayers and the scene build order. The
 * callback runs later, when a scene is loaded: it loads the template at the scene's path and has
 * TemplateBuilder fill the active scene. Bad input is logged and reported as false rather than
 * thrown here.
 */
#include "engine/assets/AssetSystem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/EnumRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TagsAndLayers.h"

namespace engine {
namespace {

// The settings hold texts only; nothing in them refers to objects.
class SettingsContext final : public ReadContext {
public:
    // readValue needs a context even for plain texts; this one turns any object reference into an
    // error.
    FieldResult findObject(const std::string&, GameObject*&) const override {
        return fieldError("the project settings cannot refer to objects");
    }
};

// A missing key counts as an error, while an empty list passes if readValue accepts it. The
// error's `where` is appended to the key, so the log line points at the place inside the value.
bool readTexts(const nlohmann::json& settings, const char* key, std::vector<std::string>& texts) {
    auto it = settings.find(key);
    if (it == settings.end()) {
        Log::error(std::string(AssetSystem::SettingsFile) + ": " + key + ": missing");
        return false;
    }
    if (auto error = readValue(*it, texts, SettingsContext())) {
        Log::error(std::string(AssetSystem::SettingsFile) + ": " + key + error->where + ": " + error->message);
        return false;
    }
    return true;
}

// "layerCollisions": {"BeltEnd": ["Buckle"]}: a layer named there meets only
// the layers listed for it. Optional; read after the layers.
bool readLayerCollisions(const nlohmann::json& settings) {
    // Resetting comes before the early return, so settings without this key also drop the rules of
    // an earlier load.
    TagsAndLayers::resetLayerMeets();
    auto it = settings.find("layerCollisions");
    if (it == settings.end()) return true;
    const std::string where = std::string(AssetSystem::SettingsFile) + ": layerCollisions";
    if (!it->is_object()) {
        Log::error(where + ": expected an object of layer names, each with the layers it meets");
        return false;
    }
    bool ok = true;
    const auto layerOf = [&](const std::string& name, const std::string& at) {
        const int layer = TagsAndLayers::nameToLayer(name);
        if (layer < 0) {
            Log::error(where + at + ": no layer named \"" + name + "\"");
            ok = false;
        }
        return layer;
    };
    for (const auto& [name, meets] : it->items()) {
        // An unknown layer name does not end the pass: its list is still checked so that its
        // errors are logged too, and only the store at the end is skipped.
        const int layer = layerOf(name, "");
        if (!meets.is_array()) {
            Log::error(where + "." + name + ": expected a list of layer names");
            ok = false;
            continue;
        }
        // One bit per layer met: if "Buckle" were layer 9, ["Buckle"] would give 1 << 9 = 512. An
        // empty list leaves 0, so that layer meets nothing.
        uint32_t mask = 0;
        for (const auto& other : meets) {
            if (!other.is_string()) {
                Log::error(where + "." + name + ": expected layer names");
                ok = false;
                continue;
            }
            if (const int bit = layerOf(other.get<std::string>(), "." + name); bit >= 0) mask |= 1u << bit;
        }
        if (layer >= 0) TagsAndLayers::setLayerMeets(layer, mask);
    }
    return ok;
}

// A missing or malformed list returns before anything is applied. An unknown key or a bad
// collision entry also gives false, but the valid settings still take effect.
bool loadProjectSettings() {
    auto settings = Resources::loadJson("ProjectSettings");
    if (!settings) return false;
    if (!settings->is_object()) {
        Log::error(std::string(AssetSystem::SettingsFile) +
                   ": expected an object with \"buildOrder\", \"tags\" and \"layers\"");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : settings->items()) {
        if (key != "buildOrder" && key != "tags" && key != "layers" && key != "layerCollisions") {
            Log::error(std::string(AssetSystem::SettingsFile) + ": " + key + ": unknown key");
            ok = false;
        }
    }
    std::vector<std::string> buildOrder, tags, layers;
    // Every key is read, so one load names every bad one.
    bool read = readTexts(*settings, "buildOrder", buildOrder);
    // The call stands left of && so that an earlier failure cannot short-circuit it.
    read = readTexts(*settings, "tags", tags) && read;
    read = readTexts(*settings, "layers", layers) && read;
    if (!read) return false;
    // Layer indices are bits of a 32-bit mask, so 31 is the highest that can be shifted to.
    if (layers.size() > 32) {
        Log::error(std::string(AssetSystem::SettingsFile) + ": layers: at most 32 layers, got " +
                   std::to_string(layers.size()));
        return false;
    }
    TagsAndLayers::setTags(tags);
    TagsAndLayers::setLayers(layers);
    // Names are resolved through nameToLayer, so setLayers must have run first.
    ok = readLayerCollisions(*settings) && ok;
    Runtime::get().scenes().setBuildOrder(buildOrder);
    return ok;
}

}  // namespace

// The result reflects the settings alone; the components and scene builder stay registered even
// when it is false.
bool AssetSystem::initialise() {
    registerCoreComponents();
    Runtime::get().scenes().setSceneBuilder(&AssetSystem::buildScene);
    return loadProjectSettings();
}

void AssetSystem::registerCoreComponents() {
    EnumRegistry::add<FieldOfViewAxis>(
        "FieldOfViewAxis", {{"Vertical", FieldOfViewAxis::Vertical}, {"Horizontal", FieldOfViewAxis::Horizontal}});
    ComponentRegistry::add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("fieldOfViewAxis", &Camera::fieldOfViewAxis)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("background", &Camera::background);
}

bool AssetSystem::buildScene(Scene& scene, const std::string& path) {
    // New roots go to the active scene, which is the one being loaded.
    if (&Runtime::get().scenes().activeScene() != &scene) {
        Log::error("Scene '" + path + "': the scene being built is not the active scene");
        return false;
    }
    const Handle<Template> file = Resources::load<Template>(path);
    if (!file) return false;
    return TemplateBuilder(*file).buildScene();
}

}  // namespace engine
