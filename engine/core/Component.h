#pragma once
// Base of every behaviour on a scene object. A component overrides only the
// calls it needs; the runtime sees which ones at addComponent<T>() and keeps
// a list per phase, so nothing is called that does not need to be.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Coroutine;
class Routine;

// The calls a component type overrides (bit flags).
namespace Calls {
constexpr uint32_t Update = 1u << 0;
constexpr uint32_t FixedUpdate = 1u << 1;
constexpr uint32_t LateUpdate = 1u << 2;
constexpr uint32_t Focus = 1u << 3;
constexpr uint32_t Quit = 1u << 4;
}  // namespace Calls

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Timed routines owned by this component. They run synchronously up to
    // their first wait, are resumed after the per-frame calls, and end when
    // they return, are stopped, or this component's object is deactivated or
    // destroyed.
    Handle<Coroutine> startRoutine(Routine routine);
    void stopRoutine(Handle<Coroutine> routine);
    void stopAllRoutines();

    // Host and tool messages addressed to this object by name, with one text.
    void acceptMessage(std::string method, std::function<void(const std::string&)> handler);
    bool receiveMessage(const std::string& method, const std::string& argument);
    bool acceptsMessage(const std::string& method) const;

    // Lifecycle, in the order the runtime calls them.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onFixedUpdate() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}

    // Physics events for colliders on this component's object.
    virtual void onTriggerEnter(Collider* /*other*/) {}
    virtual void onTriggerExit(Collider* /*other*/) {}
    virtual void onCollisionEnter(Collider* /*other*/) {}

    // Pointer events on a solid collider of this component's object.
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}

private:
    friend class GameObject;
    friend class Runtime;

    GameObject* gameObject_ = nullptr;
    uint32_t calls_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool inPhaseLists_ = false;
    int phaseIndex_[3] = {-1, -1, -1};
    struct MessageHandler {
        std::string method;
        std::function<void(const std::string&)> handler;
    };
    std::vector<MessageHandler> messages_;
};

// Which lifecycle calls T overrides, seen from the type of &T::onX: a member
// inherited unchanged from Component has Component's type.
template <class T>
constexpr uint32_t overriddenCalls() {
    uint32_t calls = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) calls |= Calls::Update;
    if constexpr (!std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>) calls |= Calls::FixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) calls |= Calls::LateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onApplicationFocus), void (Component::*)(bool)>) calls |= Calls::Focus;
    if constexpr (!std::is_same_v<decltype(&T::onApplicationQuit), void (Component::*)()>) calls |= Calls::Quit;
    return calls;
}

}  // namespace engine
