#pragma once
// A scene object: name, tag, layer, its own active flag, a Transform and
// components. Objects are owned by their parent's Transform, or by their
// scene when they are roots; game code refers to them through Handle<>.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // A new, active object under `parent`, or a root of the active scene.
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    // The tag must be one of the project's tags; an unknown tag is logged and ignored.
    void setTag(const std::string& tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // A number unique among all objects made in this process.
    int instanceId() const { return instanceId_; }

    Transform* transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    template <class T>
    T* addComponent();

    // The component of type T on this object, whatever its activity.
    template <class T>
    T* getComponent() const;

    // The first enabled T on an active object, depth first: this object
    // before its children, children in order.
    template <class T>
    T* getComponentInChildren() const;
    template <class T>
    std::vector<T*> getComponentsInChildren() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class SceneManager;
    explicit GameObject(std::string name);
    void attachComponent(std::unique_ptr<Component> component, uint32_t calls);

    template <class T, class Visit>
    bool visitActive(Visit&& visit) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int instanceId_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    Transform* transform_;
    Scene* rootScene_ = nullptr;  // set on roots only
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
    auto component = std::make_unique<T>();
    T* raw = component.get();
    attachComponent(std::move(component), overriddenCalls<T>());
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T, class Visit>
bool GameObject::visitActive(Visit&& visit) const {
    if (!activeSelf_) return true;
    for (const auto& c : components_) {
        if (!c->enabled()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            if (!visit(t)) return false;
        }
    }
    for (const auto& child : transform_->children_) {
        if (!child->template visitActive<T>(visit)) return false;
    }
    return true;
}

template <class T>
T* GameObject::getComponentInChildren() const {
    if (!activeInHierarchy_) return nullptr;
    T* found = nullptr;
    visitActive<T>([&](T* t) {
        found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren() const {
    std::vector<T*> all;
    if (!activeInHierarchy_) return all;
    visitActive<T>([&](T* t) {
        all.push_back(t);
        return true;
    });
    return all;
}

}  // namespace engine
