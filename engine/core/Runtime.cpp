/*
 * Drives components, routines and timers through each frame and takes them down again. A component
 * passes through create, startPending and addToPhases before callPhase reaches it; disabling it or
 * tearing it down takes it off the phase lists. runFrame fixes the order: clocks, input, starts,
 * fixed steps, updates, routines, timers, late updates, rendering, then queued destruction and the
 * pending scene load. Callbacks may change the lists while they are walked, so the loops rely on
 * handles, on counts taken beforehand, or on marks that are swept later.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Game time is summed from float steps; a wait that is due within this
// margin counts as due, so 250 steps of 0.02 s make exactly 5 seconds.
constexpr double kTimeEpsilon = 1e-7;

// Callbacks may add or destroy components; iterate over handles instead.
std::vector<Handle<Component>> handlesOf(const std::vector<std::unique_ptr<Component>>& components) {
    std::vector<Handle<Component>> handles;
    handles.reserve(components.size());
    for (const auto& c : components) handles.emplace_back(c.get());
    return handles;
}
}  // namespace

namespace detail {
void logFailedCall(const char* call, const GameObject* object, const char* reason) {
    Log::error(std::string(call) + " on '" + (object ? object->name() : std::string("?")) + "' failed: " + reason);
}
}  // namespace detail

void Runtime::addSystem(EngineSystem* system) {
    assert(system && "addSystem needs a system");
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

// The runtime keeps plain pointers, so a system must be removed before it is deleted. Clearing
// pointerOwner_ keeps a gesture in progress from being sent to it.
void Runtime::removeSystem(EngineSystem* system) {
    std::erase(systems_, system);
    if (pointerOwner_ == system) pointerOwner_ = nullptr;
}

// ---- creation and activation ---------------------------------------------

void Runtime::beginCreationBatch() { ++batchDepth_; }

// Batches nest and only the outermost end creates: at depth 2 the first call lowers it to 1 and
// returns, the second reaches 0 and runs the loop.
void Runtime::endCreationBatch() {
    assert(batchDepth_ > 0 && "endCreationBatch without its beginCreationBatch");
    if (--batchDepth_ > 0) return;
    auto batch = std::move(batch_);
    batch_.clear();
    for (auto& handle : batch) {
        // A component can be listed twice, when added and again by objectActivated, hence the test
        // of created_. One on an inactive object is dropped here; objectActivated creates it
        // later.
        if (Component* c = handle.get(); c && !c->created_ && c->gameObject()->activeInHierarchy()) create(c);
    }
}

void Runtime::componentAdded(Component* component) {
    if (batchDepth_ > 0) {
        batch_.push_back(component);
        return;
    }
    if (component->gameObject()->activeInHierarchy()) create(component);
}

void Runtime::create(Component* component) {
    Handle<Component> alive(component);
    // Set before the callback, so that an activation change made inside onCreate does not create
    // the component a second time.
    component->created_ = true;
    guardedCall("onCreate", component, [&] { component->onCreate(); });
    if (!alive) return;
    pendingStart_.push_back(component);
    if (component->enabled_ && component->gameObject()->activeInHierarchy())
        guardedCall("onEnable", component, [&] { component->onEnable(); });
}

void Runtime::enable(Component* component) {
    Handle<Component> alive(component);
    guardedCall("onEnable", component, [&] { component->onEnable(); });
    // onEnable may have disabled or destroyed the component, so its state is read again. One that
    // has not started is left out; startPending adds it after onStart.
    if (alive && component->started_ && component->isActiveAndEnabled()) addToPhases(component);
}

void Runtime::disable(Component* component) {
    // Comes before the callback, so a component disabled in the middle of a phase is not called
    // again in it.
    removeFromPhases(component);
    guardedCall("onDisable", component, [&] { component->onDisable(); });
}

// Before creation there is nothing to do, as create reads the new value; on an inactive object
// objectActivated does. Disabling a component leaves its routines running; they stop when its
// object is deactivated or the component is torn down.
void Runtime::componentEnabledChanged(Component* component) {
    if (!component->created_ || !component->gameObject()->activeInHierarchy() || component->destroying_) return;
    if (component->enabled_) {
        enable(component);
    } else {
        disable(component);
    }
}

void Runtime::objectActivated(GameObject* object, bool active) {
    // Collect the subtree whose activity changes, then notify in depth-first
    // order, so that callbacks see the final state of the whole subtree.
    std::vector<Handle<GameObject>> changed;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->activeInHierarchy_ = active;
        changed.push_back(o);
        Transform* t = o->transform();
        for (size_t i = 0; i < t->childCount(); ++i) {
            GameObject* child = t->child(i)->gameObject();
            // A child switched off by itself is passed over with its subtree, whose activity does
            // not change. Deactivating A with child B on and child C off marks A and B.
            if (child->activeSelf_ && child->activeInHierarchy_ != active) mark(child);
        }
    };
    mark(object);

    for (auto& handle : changed) {
        GameObject* o = handle.get();
        if (!o || o->activeInHierarchy_ != active) continue;
        std::vector<Handle<Component>> components = handlesOf(o->components_);
        for (auto& ch : components) {
            Component* c = ch.get();
            if (!c || c->destroying_ || c == o->transform_) continue;
            if (active) {
                if (!c->created_) {
                    if (batchDepth_ == 0) {
                        create(c);
                    } else {
                        batch_.push_back(c);  // created with the rest of the batch
                    }
                } else if (c->enabled_) {
                    enable(c);
                }
            } else if (c->created_) {
                if (c->enabled_) disable(c);
                stopRoutinesOf(c);
            }
        }
    }
}

// ---- per-phase lists -------------------------------------------------------

void Runtime::addToPhases(Component* component) {
    // enable and startPending can both arrive here for one component, as when onStart switches it
    // off and on again; the flag keeps it from being listed twice.
    if (component->inPhaseLists_) return;
    component->inPhaseLists_ = true;
    const uint32_t bits[PhaseCount] = {Calls::Update, Calls::FixedUpdate, Calls::LateUpdate};
    for (int p = 0; p < PhaseCount; ++p) {
        if (component->calls_ & bits[p]) {
            component->phaseIndex_[p] = int(phases_[p].size());
            phases_[p].push_back(component);
        }
    }
}

void Runtime::removeFromPhases(Component* component) {
    if (!component->inPhaseLists_) return;
    component->inPhaseLists_ = false;
    for (int p = 0; p < PhaseCount; ++p) {
        int& index = component->phaseIndex_[p];
        if (index >= 0) {
            // Erasing here would shift the entries under a running callPhase, so the slot is only
            // emptied.
            phases_[p][index] = nullptr;  // compacted between phases
            index = -1;
            phasesDirty_ = true;
        }
    }
}

// Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B] and B's index drops
// from 2 to 1. With a stale index, a later removal would clear the wrong slot.
void Runtime::compactPhases() {
    if (!phasesDirty_) return;
    phasesDirty_ = false;
    for (int p = 0; p < PhaseCount; ++p) {
        auto& list = phases_[p];
        size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->phaseIndex_[p] = int(out);
            list[out++] = c;
        }
        list.resize(out);
    }
}

void Runtime::callPhase(Phase phase) {
    auto& list = phases_[phase];
    // Components added during the phase wait for the next one; removed ones
    // leave a null behind until compaction.
    const size_t count = list.size();
    // Indexed rather than iterated, because a callback that enables a component may grow the
    // vector and move its storage.
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (phase) {
            case PhaseUpdate: guardedCall("onUpdate", c, [c] { c->onUpdate(); }); break;
            case PhaseFixed: guardedCall("onFixedUpdate", c, [c] { c->onFixedUpdate(); }); break;
            case PhaseLate: guardedCall("onLateUpdate", c, [c] { c->onLateUpdate(); }); break;
            default: break;
        }
    }
    compactPhases();
}

// ---- the frame -------------------------------------------------------------

void Runtime::runFrame(double realSeconds) {
    // The clocks that feed this are monotonic; anything else would move time back.
    assert(realSeconds >= 0 && std::isfinite(realSeconds) && "a frame lasts a finite, non-negative time");
    // Unscaled time takes the frame's full length; game time is capped, then scaled. With a cap of
    // 0.1 and a time scale of 0.5, a frame of 2 seconds adds 2 to unscaledTime and 0.05 to time.
    Clock& c = clock_;
    c.unscaledDeltaTime = float(realSeconds);
    c.unscaledTime += realSeconds;
    // Sum game time in double precision: a float step sum drifts past the
    // waits' margin within a few seconds.
    const double scaled = std::min(realSeconds, Time::maximumDeltaTime) * c.timeScale;
    c.deltaTime = float(scaled);
    c.time += scaled;
    ++c.frameCount;

    processInput();
    startPending();

    c.accumulator += scaled;
    // Runs as many whole steps as fit and carries the rest over: with a step of 0.02, an empty
    // accumulator and 0.05 of game time, two steps run and 0.01 stays for the next frame. The cap
    // on game time also limits the steps after a long stall.
    while (c.accumulator + kTimeEpsilon >= Time::fixedDeltaTime) {
        c.accumulator -= Time::fixedDeltaTime;
        c.fixedTime += Time::fixedDeltaTime;
        c.inFixedStep = true;
        callPhase(PhaseFixed);
        for (EngineSystem* s : systems_) s->stepPhysics(Time::fixedDeltaTime);
        for (EngineSystem* s : systems_) s->deliverPhysicsEvents();
        c.inFixedStep = false;
    }

    callPhase(PhaseUpdate);
    resumeRoutines();
    tickTimers();
    for (EngineSystem* s : systems_) s->advance(c.deltaTime);
    callPhase(PhaseLate);
    for (EngineSystem* s : systems_) s->render();
    destroyPending();
    scenes_.processPendingLoad();
}

void Runtime::processInput() {
    // The press decides who gets the rest of the gesture: the first system to take it, or else the
    // object hit. Moves and the release go there without another search, wherever the pointer is
    // by then.
    detail::beginInputFrame([this](const PointerEvent& e) {
        switch (e.type) {
            case PointerEvent::Type::Press: {
                pointerOwner_ = nullptr;
                pressedObject_.reset();
                for (EngineSystem* s : systems_) {
                    if (s->takePointerPress(e.position)) {
                        pointerOwner_ = s;
                        return;
                    }
                }
                for (EngineSystem* s : systems_) {
                    if (GameObject* hit = s->pickObject(e.position)) {
                        pressedObject_ = hit;
                        break;
                    }
                }
                if (GameObject* o = pressedObject_.get()) {
                    std::vector<Handle<Component>> cs = handlesOf(o->components_);
                    for (auto& h : cs) {
                        if (h && h->isActiveAndEnabled()) guardedCall("onPointerDown", h, [&] { h->onPointerDown(); });
                    }
                }
                break;
            }
            case PointerEvent::Type::Move:
                if (pointerOwner_) {
                    pointerOwner_->pointerMoved(e.position);
                } else if (GameObject* o = pressedObject_.get()) {
                    std::vector<Handle<Component>> cs = handlesOf(o->components_);
                    for (auto& h : cs) {
                        if (h && h->isActiveAndEnabled()) guardedCall("onPointerDrag", h, [&] { h->onPointerDrag(); });
                    }
                }
                break;
            case PointerEvent::Type::Release:
                if (pointerOwner_) {
                    EngineSystem* owner = pointerOwner_;
                    pointerOwner_ = nullptr;
                    owner->pointerReleased(e.position);
                } else if (GameObject* o = pressedObject_.get()) {
                    pressedObject_.reset();
                    std::vector<Handle<Component>> cs = handlesOf(o->components_);
                    for (auto& h : cs) {
                        if (h && h->isActiveAndEnabled()) guardedCall("onPointerUp", h, [&] { h->onPointerUp(); });
                    }
                }
                break;
        }
    });
}

void Runtime::startPending() {
    // Components created by an onStart go into the emptied member and so wait for the next frame's
    // pass.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Handle<Component>> notYet;
    for (auto& handle : pending) {
        Component* c = handle.get();
        if (!c || c->destroying_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            notYet.push_back(handle);
            continue;
        }
        c->started_ = true;
        guardedCall("onStart", c, [c] { c->onStart(); });
        if (handle && c->isActiveAndEnabled()) addToPhases(c);
    }
    // Components created during these starts were appended meanwhile; keep both.
    notYet.insert(notYet.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_ = std::move(notYet);
}

// ---- routines and timers ---------------------------------------------------

Handle<Coroutine> Runtime::startRoutine(Component* owner, Routine routine) {
    // From here the frame has no owner: it is destroyed below or passed to a Coroutine, whose
    // destructor destroys it.
    auto frame = routine.release();
    if (!owner || !owner->gameObject()->activeInHierarchy()) {
        // A routine cannot start on an inactive object.
        frame.destroy();
        Log::warning("Coroutine couldn't be started because the object is inactive");
        return nullptr;
    }
    routines_.push_back(std::make_unique<Coroutine>(owner, frame));
    Coroutine* routine_ = routines_.back().get();
    Handle<Coroutine> handle(routine_);
    // Runs to the first wait at once, inside the caller. The plain pointer holds even if the
    // routine starts others, because growing routines_ moves only the owning pointers, not the
    // Coroutine objects.
    resumeRoutine(routine_);
    return handle;
}

// Runs the routine to its next wait. Returns false when it has ended.
bool Runtime::resumeRoutine(Coroutine* routine) {
    // A frame must not be destroyed while it runs; stopRoutine and both sweeps leave the routine
    // in the list as long as this is set.
    routine->running_ = true;
    routine->frame_.resume();
    routine->running_ = false;
    auto& promise = routine->frame_.promise();
    // An exception escaping the routine is kept in its promise and thrown again here to get at its
    // text. The promise can still be read, because a finished frame stays suspended until its
    // Coroutine is deleted.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::error(std::string("Unhandled error in a timed routine: ") + e.what());
        } catch (...) {
            Log::error("Unhandled error in a timed routine");
        }
        routine->stopped_ = true;
    }
    if (routine->frame_.done()) routine->stopped_ = true;
    return !routine->stopped_;
}

void Runtime::stopRoutine(Coroutine* routine) {
    // A running routine (one that stops itself) is removed once it yields.
    routine->stopped_ = true;
    if (routine->running_) return;
    std::erase_if(routines_, [&](const auto& r) { return r.get() == routine; });
}

// owner_ is a plain pointer, so this has to run before the owner is deleted; tearDown calls it
// ahead of onDestroy.
void Runtime::stopRoutinesOf(Component* owner) {
    for (auto& r : routines_) {
        if (r->owner_ == owner) r->stopped_ = true;
    }
    std::erase_if(routines_, [](const auto& r) { return r->stopped_ && !r->running_; });
}

void Runtime::resumeRoutines() {
    const double now = clock_.time;
    // Routines started while resuming others wait for the next frame.
    std::vector<Handle<Coroutine>> due;
    // Collected first and resumed afterwards, because a resumed routine may start or stop others
    // and so change routines_. A wait of 5 seconds begun at time 2 has wakeTime 7 and is due in
    // the first frame to reach that, within the margin.
    for (auto& r : routines_) {
        if (r->stopped_) continue;
        const auto& p = r->frame_.promise();
        if (p.waitFrame || now + kTimeEpsilon >= p.wakeTime) due.push_back(r.get());
    }
    for (auto& handle : due) {
        Coroutine* r = handle.get();
        if (!r || r->stopped_) continue;
        r->frame_.promise().waitFrame = false;
        resumeRoutine(r);
    }
    std::erase_if(routines_, [](const auto& r) { return r->stopped_ && !r->running_; });
}

Handle<RepeatingTimer> Runtime::addTimer(std::unique_ptr<RepeatingTimer> timer) {
    timers_.push_back(std::move(timer));
    return timers_.back().get();
}

void Runtime::tickTimers() {
    const double now = clock_.unscaledTime;
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        RepeatingTimer* t = timers_[i].get();
        // Catches up on missed ticks: with a period of 1, nextTick_ at 3 and the time at 5.5, it
        // ticks three times and nextTick_ ends at 6. Cancelling the timer or losing the owner
        // stops the rest; an owner that is merely inactive does not.
        while (!t->cancelled_ && t->owner_ && now + kTimeEpsilon >= t->nextTick_) {
            // Counted from the planned time, not from now, so late frames cause no drift.
            t->nextTick_ += t->period_;
            guardedCall("repeating timer tick", t->owner_.get(), t->tick_);
        }
    }
    std::erase_if(timers_, [](const auto& t) { return t->cancelled_ || !t->owner_; });
}

// ---- destruction -----------------------------------------------------------

void Runtime::destroy(Object* object) {
    // Queued as a handle: if the object is listed twice or deleted in the meantime, destroyPending
    // finds null and skips it.
    if (object) pendingDestroy_.push_back(object);
}

void Runtime::destroyPending() {
    while (!pendingDestroy_.empty()) {
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& handle : pending) {
            if (Object* o = handle.get()) destroyImmediate(o);
        }
    }
}

void Runtime::destroyImmediate(Object* object) {
    if (!object) return;
    // Transform is tested before Component because destroyComponentNow refuses a Transform, while
    // here it stands for its whole object. A timer is only marked, and freed later by tickTimers.
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        destroyObjectNow(go);
    } else if (auto* transform = dynamic_cast<Transform*>(object)) {
        destroyObjectNow(transform->gameObject());
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        destroyComponentNow(component);
    } else if (auto* routine = dynamic_cast<Coroutine*>(object)) {
        stopRoutine(routine);
    } else if (auto* timer = dynamic_cast<RepeatingTimer*>(object)) {
        timer->cancel();
    } else {
        Log::error("destroyImmediate: this kind of object is owned elsewhere and cannot be destroyed here");
    }
}

void Runtime::tearDown(Component* c) {
    if (c->destroying_) return;
    // Set before the callbacks, so that a repeated teardown or a change of enabled_ made by them
    // has no effect.
    c->destroying_ = true;
    if (c->created_ && c != c->gameObject()->transform_) {
        if (c->enabled_ && c->gameObject()->activeInHierarchy_) disable(c);
        removeFromPhases(c);
        stopRoutinesOf(c);
        guardedCall("onDestroy", c, [c] { c->onDestroy(); });
    }
}

void Runtime::tearDown(GameObject* object) {
    // Runs the callbacks of the whole subtree, parents before children, while the objects still
    // exist; destroyObjectNow deletes them afterwards. The flag makes a nested destroy of the same
    // object return at once.
    object->destroying_ = true;
    std::vector<Handle<Component>> components = handlesOf(object->components_);
    for (auto& h : components) {
        if (Component* c = h.get()) tearDown(c);
    }
    Transform* t = object->transform();
    for (size_t i = 0; i < t->childCount(); ++i) tearDown(t->child(i)->gameObject());
}

void Runtime::destroyObjectNow(GameObject* object) {
    if (object->destroying_) return;
    Handle<GameObject> alive(object);
    tearDown(object);
    if (!alive) return;  // a callback destroyed it already
    if (pressedObject_ == alive) pressedObject_.reset();
    // Release the ownership: the parent's child list or the scene's roots.
    Transform* parent = object->transform()->parent();
    // The owning list is looked up only after the teardown, since a callback may have moved the
    // object.
    auto& list = parent ? parent->children_ : object->scene()->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
    if (it == list.end()) return;
    // Moved out before the erase, so the destructors run when the list is whole again and not in
    // the middle of changing it.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

void Runtime::destroyComponentNow(Component* component) {
    if (component == component->gameObject()->transform_) {
        Log::error("A Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    Handle<Component> alive(component);
    tearDown(component);
    if (!alive) return;
    auto& list = component->gameObject()->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

// ---- application notifications -------------------------------------------

void Runtime::applicationFocus(bool focused) {
    std::vector<Handle<Component>> listeners;
    scenes_.forEachObject([&](GameObject* o) {
        for (const auto& c : o->components()) {
            // Disabled components are told too, as long as they were created. Collecting them
            // before the first call lets a callback add or remove objects without disturbing the
            // walk.
            if ((c->calls_ & Calls::Focus) && c->created_) listeners.push_back(c.get());
        }
        return true;
    });
    for (auto& h : listeners) {
        if (h) guardedCall("onApplicationFocus", h, [&] { h->onApplicationFocus(focused); });
    }
}

void Runtime::quit() {
    std::vector<Handle<Component>> listeners;
    scenes_.forEachObject([&](GameObject* o) {
        for (const auto& c : o->components()) {
            if ((c->calls_ & Calls::Quit) && c->created_) listeners.push_back(c.get());
        }
        return true;
    });
    for (auto& h : listeners) {
        if (h) guardedCall("onApplicationQuit", h, [&] { h->onApplicationQuit(); });
    }
    // Comes after the callbacks, so onApplicationQuit runs before the scenes, routines and timers
    // are cleared.
    reset();
}

void Runtime::reset() {
    scenes_.clear();
    routines_.clear();
    timers_.clear();
    pendingStart_.clear();
    pendingDestroy_.clear();
    batch_.clear();
    batchDepth_ = 0;
    for (auto& list : phases_) list.clear();
    phasesDirty_ = false;
    pointerOwner_ = nullptr;
    pressedObject_.reset();
    quitRequested_ = false;
    clock_ = Clock{};
    detail::resetInput();
    for (EngineSystem* s : systems_) s->reset();
}

bool sendMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
    GameObject* target = findByName(objectName);
    bool received = false;
    if (target) {
        std::vector<Handle<Component>> components = handlesOf(target->components());
        for (auto& h : components) {
            if (!h || !h->acceptsMessage(method)) continue;
            // Set before the call: a receiver that fails still counts as one, and no
            // missing-receiver warning follows.
            received = true;
            guardedCall(("message " + method).c_str(), h, [&] { h->receiveMessage(method, argument); });
        }
    }
    if (!received) {
        Log::warning("SendMessage " + method + " to '" + objectName + "' has no receiver");
    }
    return received;
}

}  // namespace engine
