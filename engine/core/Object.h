#pragma once
// Everything the engine owns and the game refers to (scene objects,
// components, routines, tweens, assets) is an Object. The game holds Objects
// through Handle<T>: a slot index plus a generation. When the Object is
// deleted its slot's generation moves on, so every handle to it tests as
// null ("the engine null test"), and a reused slot never revives an old handle.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t handleSlot() const { return slot_; }
    uint32_t handleGeneration() const { return generation_; }

    // Resolves a slot and generation to the live Object, or nullptr.
    static Object* resolve(uint32_t slot, uint32_t generation);
    // Number of live Objects (for leak checks in tests and the soak run).
    static std::size_t liveCount();

private:
    uint32_t slot_;
    uint32_t generation_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {
        if (object) {
            slot_ = object->handleSlot();
            generation_ = object->handleGeneration();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}

    T* get() const {
        // static_cast keeps this free of RTTI; a slot only ever holds the
        // object the handle was made from, or nothing.
        return static_cast<T*>(Object::resolve(slot_, generation_));
    }
    T* operator->() const {
        T* object = get();
        assert(object && "dereferencing a null handle");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

    void reset() { slot_ = generation_ = 0; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
