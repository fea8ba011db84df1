#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    // Slot 0 is never handed out, so a default handle is null.
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> freeSlots;
    std::size_t live = 0;
};

// Never destroyed: objects held by other statics (the runtime's scenes) may
// be deleted during exit, after a destroyed table would be gone.
SlotTable& table() {
    static SlotTable* t = new SlotTable;
    return *t;
}

}  // namespace

Object::Object() {
    SlotTable& t = table();
    if (t.freeSlots.empty()) {
        slot_ = uint32_t(t.slots.size());
        t.slots.push_back(Slot{});
    } else {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    }
    Slot& s = t.slots[slot_];
    s.object = this;
    generation_ = s.generation;
    ++t.live;
}

Object::~Object() {
    SlotTable& t = table();
    Slot& s = t.slots[slot_];
    assert(s.object == this && "an Object's slot holds it until it is deleted");
    s.object = nullptr;
    ++s.generation;
    t.freeSlots.push_back(slot_);
    --t.live;
}

Object* Object::resolve(uint32_t slot, uint32_t generation) {
    const SlotTable& t = table();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

std::size_t Object::liveCount() { return table().live; }

}  // namespace engine
