#pragma once
// Turns the contacts of a physics step into events. The touching pairs of
// every substep are gathered; after the step they are compared with the
// previous step's: a pair that starts touching gives a collision enter (two
// solid colliders) or a trigger enter; a trigger pair that stops overlapping
// gives a trigger exit. Events are delivered in the order of the pairs'
// colliders' registration, to both sides, and never to a component (or about
// a collider) destroyed in the meantime.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

class btDispatcher;

namespace engine {

class Collider;

class ContactTracker {
public:
    // After each substep.
    void gather(btDispatcher& dispatcher);
    // After the last substep of a step: the step's events replace the undelivered ones.
    void finishStep();
    void deliver();
    void clear();

    // Whether the two colliders touched in the last finished step (tests and tools).
    bool touching(const Collider* a, const Collider* b) const;

private:
    struct Pair {
        uint64_t first, second;  // collider serials, first < second
        Handle<Collider> a, b;
        bool trigger;
        bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
        bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
    };
    enum class Kind { CollisionEnter, TriggerEnter, TriggerExit };
    struct Event {
        Kind kind;
        Handle<Collider> a, b;
    };
    static void deliverTo(Kind kind, Collider* self, const Handle<Collider>& other);

    std::vector<Pair> gathering_;
    std::vector<Pair> touching_;
    std::vector<Event> events_;
};

}  // namespace engine
