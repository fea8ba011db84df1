#include "engine/assets/ComponentRegistry.h"

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/EngineContext.h"

namespace engine {
namespace {

// Entries are never removed while the context lives: templates keep
// pointers to them.
struct ComponentTypes {
    std::vector<std::unique_ptr<ComponentType>> all;
};

std::vector<std::unique_ptr<ComponentType>>& componentTypes() { return context().part<ComponentTypes>().all; }

}  // namespace

ComponentType& ComponentRegistry::addType(std::string name, std::type_index type, ComponentType::Adder adder,
                                          ComponentType::FieldOwner owner) {
    for (auto& existing : componentTypes()) {
        if (existing->type_ != type && existing->name_ != name) continue;
        if (existing->type_ != type || existing->name_ != name) {
            Log::error("ComponentRegistry: '" + name + "' replaces the registration of '" + existing->name_ + "'");
        }
        existing->name_ = std::move(name);
        existing->type_ = type;
        existing->adder_ = std::move(adder);
        existing->owner_ = std::move(owner);
        existing->fields_.clear();
        return *existing;
    }
    componentTypes().push_back(std::make_unique<ComponentType>(std::move(name), type, std::move(adder), std::move(owner)));
    return *componentTypes().back();
}

const ComponentType* ComponentRegistry::find(std::string_view name) {
    for (const auto& type : componentTypes()) {
        if (type->name() == name) return type.get();
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::find(std::type_index type) {
    for (const auto& entry : componentTypes()) {
        if (entry->type() == type) return entry.get();
    }
    return nullptr;
}

std::string componentTypeName(std::type_index type) {
    if (const ComponentType* entry = ComponentRegistry::find(type)) return entry->name();
    // Transform cannot be registered through add, so it needs its own case here.
    if (type == typeid(Transform)) return "Transform";
    return type.name();
}

}  // namespace engine
