#include "engine/core/PartStore.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

// Pointer comparison: the program is linked statically, so each type has
// one type_info; a few dozen parts make a linear search the fastest.
void* PartStore::find(const std::type_info& type) const {
    const std::size_t n = count_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) {
        if (parts_[i].type == &type) return parts_[i].value;
    }
    return nullptr;
}

void* PartStore::add(const std::type_info& type, std::unique_ptr<Holder> holder, void* value) {
    std::lock_guard lock(adding_);
    if (void* found = find(type)) return found;
    const std::size_t n = count_.load();
    if (n == kMaxParts) {
        std::fputs("engine: more parts than PartStore::kMaxParts\n", stderr);
        std::abort();
    }
    parts_[n] = Part{&type, std::move(holder), value};
    count_.store(n + 1, std::memory_order_release);
    return value;
}

void PartStore::drop(const std::type_info& type) {
    // Destroyed out of the list and the lock: its destructor may use other parts.
    std::unique_ptr<Holder> holder;
    std::lock_guard lock(adding_);
    const std::size_t n = count_.load();
    for (std::size_t i = 0; i < n; ++i) {
        if (parts_[i].type != &type) continue;
        holder = std::move(parts_[i].holder);
        for (std::size_t j = i; j + 1 < n; ++j) parts_[j] = std::move(parts_[j + 1]);
        parts_[n - 1] = Part{};
        count_.store(n - 1, std::memory_order_release);
        break;
    }
}

void PartStore::clear() {
    for (std::size_t n = count_.load(); n > 0; n = count_.load()) {
        std::unique_ptr<Holder> holder = std::move(parts_[n - 1].holder);
        parts_[n - 1] = Part{};
        count_.store(n - 1, std::memory_order_release);
        holder.reset();
    }
}

}  // namespace engine
