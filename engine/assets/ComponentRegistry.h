#pragma once
// Component types by the names asset files use:
//   ComponentRegistry::add<BeltDrag>("BeltDrag").field("_riloRope", &BeltDrag::_riloRope);
// Registration is explicit (static libraries drop self-registering objects):
// each module exposes a registerXComponents() that the app and its tests call.
// Calling it again replaces the fields, so that is harmless.
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/ComponentType.h"
#include "engine/core/GameObject.h"

namespace engine {

class ComponentRegistry {
public:
    template <class T>
    // NOLINTNEXTLINE(performance-unnecessary-value-param): moved into addType, a call tidy cannot see into here.
    static FieldBinder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>,
                      "the pose is part of every object; register components only");
        ComponentType& type = addType(
            std::move(name), typeid(T), [](GameObject* object) -> Component* { return object->addComponent<T>(); },
            [](Component* component) -> void* { return static_cast<T*>(component); });
        return FieldBinder<T>(type.fields());
    }

    static const ComponentType* find(std::string_view name);
    static const ComponentType* find(std::type_index type);
    // The registered type of a live component (its most derived type), or nullptr.
    static const ComponentType* typeOf(const Component& component) { return find(typeid(component)); }

private:
    static ComponentType& addType(std::string name, std::type_index type, ComponentType::Adder adder,
                                  ComponentType::FieldOwner owner);
};

}  // namespace engine
