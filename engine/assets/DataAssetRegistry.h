#pragma once
// Typed data assets (assets/<path>.json) by the type name their files carry:
//   DataAssetRegistry::add<EnvGlobalConfig>("EnvGlobalConfig").field("CarSpeed", &EnvGlobalConfig::CarSpeed);
// after which Resources::load<EnvGlobalConfig>(path) reads such a file. Fields
// the file leaves out keep the values T's constructor gives.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldTable.h"

namespace engine {

class DataAssetRegistry {
public:
    template <class T>
    // NOLINTNEXTLINE(performance-unnecessary-value-param): moved into addType, a call tidy cannot see into here.
    static FieldBinder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T>);
        return FieldBinder<T>(addType(std::move(name), typeid(T), [] { return std::unique_ptr<Asset>(new T()); },
                                      [](Asset* asset) -> void* { return static_cast<T*>(asset); }));
    }

private:
    static FieldTable& addType(std::string name, std::type_index type, std::function<std::unique_ptr<Asset>()> make,
                               std::function<void*(Asset*)> owner);
};

}  // namespace engine
