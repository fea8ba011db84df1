#pragma once
// Originals to copies while a live object is copied: references into the
// copied subtree are redirected to the copies, references to anything else
// are kept as they are.
#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

class ObjectRemap {
public:
    void add(Object* original, Object* copy) { copies_[original] = copy; }
    Object* map(Object* original) const {
        auto it = copies_.find(original);
        return it == copies_.end() ? original : it->second;
    }

private:
    std::unordered_map<Object*, Object*> copies_;
};

}  // namespace engine
