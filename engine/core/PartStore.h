#pragma once
// Objects kept by their type, one of each, made (default-constructed) on
// first use and destroyed with the store, newest first: the engine context
// keeps the state of the engine's libraries this way, and the game its own.
//
// Host callbacks look parts up from the host's threads (the host registry):
// entries never move while they are read, and a new one is counted only
// once it is written. Dropping and clearing are for the main thread, with no
// host thread in a host call.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace engine {

class PartStore {
public:
    PartStore() = default;
    ~PartStore() { clear(); }
    PartStore(const PartStore&) = delete;
    PartStore& operator=(const PartStore&) = delete;

    // The part of type T, made on first use.
    template <class T>
    T& part();
    // The part of type T if it was made, else null.
    template <class T>
    T* find() const {
        return static_cast<T*>(find(typeid(T)));
    }
    // Destroys the part of type T, if it was made; the next part<T>() makes
    // a fresh one.
    template <class T>
    void drop() {
        drop(typeid(T));
    }
    // Destroys every part, newest first: a part may use an older one as it
    // goes, never a newer one.
    void clear();

private:
    struct Holder {
        virtual ~Holder() = default;
    };
    template <class T>
    struct HolderOf final : Holder {
        T value;
    };
    struct Part {
        const std::type_info* type = nullptr;
        std::unique_ptr<Holder> holder;
        void* value = nullptr;
    };
    static constexpr std::size_t kMaxParts = 64;

    void* find(const std::type_info& type) const;
    // Returns the part that is kept: `value`, or the one another thread added first.
    void* add(const std::type_info& type, std::unique_ptr<Holder> holder, void* value);
    void drop(const std::type_info& type);

    std::array<Part, kMaxParts> parts_;
    std::atomic<std::size_t> count_{0};
    std::mutex adding_;
};

template <class T>
T& PartStore::part() {
    if (void* found = find(typeid(T))) return *static_cast<T*>(found);
    // Made outside the lock: a part's constructor may make the parts it uses.
    auto holder = std::make_unique<HolderOf<T>>();
    T* value = &holder->value;
    return *static_cast<T*>(add(typeid(T), std::move(holder), value));
}

}  // namespace engine
