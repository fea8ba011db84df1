/*
 * Component's calls out to its object and the runtime, with the component itself as the owner of
 * its routines, and a list of named message handlers kept in the order they were registered.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::setEnabled(bool enabled) {
    // Setting the same value again must not notify the runtime, which hears of real changes only,
    // after the flag has its new value.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Runtime::get().componentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

Handle<Coroutine> Component::startRoutine(Routine routine) {
    return Runtime::get().startRoutine(this, std::move(routine));
}

void Component::stopRoutine(Handle<Coroutine> routine) {
    // A handle that is empty or belongs to another component's routine is ignored.
    if (Coroutine* r = routine.get(); r && r->owner() == this) Runtime::get().stopRoutine(r);
}

void Component::stopAllRoutines() { Runtime::get().stopRoutinesOf(this); }

void Component::acceptMessage(std::string method, std::function<void(const std::string&)> handler) {
    messages_.push_back({std::move(method), std::move(handler)});
}

bool Component::acceptsMessage(const std::string& method) const {
    for (const auto& m : messages_) {
        if (m.method == method) return true;
    }
    return false;
}

bool Component::receiveMessage(const std::string& method, const std::string& argument) {
    bool received = false;
    // Handlers registered twice under one name all run, in order; the result is false only when
    // none matched.
    for (const auto& m : messages_) {
        if (m.method == method) {
            m.handler(argument);
            received = true;
        }
    }
    return received;
}

}  // namespace engine
