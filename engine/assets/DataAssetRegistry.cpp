#include "engine/assets/DataAssetRegistry.h"

#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct DataAssetType {
    std::string name;
    std::function<std::unique_ptr<Asset>()> make;
    // Casts to the concrete type before the pointer becomes void*, because the field table casts
    // that void* straight back to the concrete type.
    std::function<void*(Asset*)> owner;
    FieldTable fields;
};

struct DataAssetTypes {
    std::unordered_map<std::type_index, DataAssetType> all;
};

std::unordered_map<std::type_index, DataAssetType>& dataAssetTypes() { return context().part<DataAssetTypes>().all; }

// Data assets stand alone: they hold values and other assets, never objects.
class DataAssetContext final : public ReadContext {
public:
    FieldResult findObject(const std::string&, GameObject*&) const override {
        return fieldError("a data asset cannot refer to scene objects");
    }
};

std::unique_ptr<Asset> loadDataAsset(std::type_index type, const std::string& path) {
    const DataAssetType& entry = dataAssetTypes().at(type);
    const std::string file = path + ".json";
    auto json = Resources::loadJson(path);
    if (!json) return nullptr;
    if (!json->is_object()) {
        Log::error(file + ": expected an object with \"type\" and \"fields\"");
        return nullptr;
    }
    bool ok = true;
    for (const auto& [key, value] : json->items()) {
        if (key != "type" && key != "fields") {
            Log::error(file + ": " + key + ": unknown key (a data asset has \"type\" and \"fields\")");
            ok = false;
        }
    }
    const auto typeName = json->find("type");
    if (typeName == json->end() || !typeName->is_string()) {
        Log::error(file + ": type: expected the data asset's type name \"" + entry.name + "\"");
        return nullptr;
    }
    if (typeName->get<std::string>() != entry.name) {
        Log::error(file + ": type: the file holds a " + typeName->get<std::string>() + ", not a " + entry.name);
        return nullptr;
    }
    std::unique_ptr<Asset> asset = entry.make();
    if (auto fields = json->find("fields"); fields != json->end()) {
        std::vector<FieldError> errors;
        entry.fields.read(entry.owner(asset.get()), *fields, DataAssetContext(), errors);
        for (const FieldError& error : errors) Log::error(file + ": fields" + error.where + ": " + error.message);
        ok = ok && errors.empty();
    }
    return ok ? std::move(asset) : nullptr;
}

}  // namespace

FieldTable& DataAssetRegistry::addType(std::string name, std::type_index type,
                                       std::function<std::unique_ptr<Asset>()> make,
                                       std::function<void*(Asset*)> owner) {
    DataAssetType& entry = dataAssetTypes()[type];
    entry.name = std::move(name);
    entry.make = std::move(make);
    entry.owner = std::move(owner);
    entry.fields.clear();
    Resources::setLoader(type, [type](const std::string& path) { return loadDataAsset(type, path); });
    return entry.fields;
}

}  // namespace engine
