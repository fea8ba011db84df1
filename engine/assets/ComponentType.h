#pragma once
// One registered component type: its name in asset files, how to add it to
// an object, and its serialised fields.
#include <functional>
#include <string>
#include <typeindex>

#include "engine/assets/FieldTable.h"

namespace engine {

class Component;
class GameObject;

class ComponentType {
public:
    using Adder = std::function<Component*(GameObject*)>;
    // The component as the owner its field table expects.
    using FieldOwner = std::function<void*(Component*)>;

    ComponentType(std::string name, std::type_index type, Adder adder, FieldOwner owner)
        : name_(std::move(name)), type_(type), adder_(std::move(adder)), owner_(std::move(owner)) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    Component* addTo(GameObject* object) const { return adder_(object); }
    void* fieldOwner(Component* component) const { return owner_(component); }

    FieldTable& fields() { return fields_; }
    const FieldTable& fields() const { return fields_; }

private:
    friend class ComponentRegistry;
    std::string name_;
    std::type_index type_;
    Adder adder_;
    FieldOwner owner_;
    FieldTable fields_;
};

}  // namespace engine
