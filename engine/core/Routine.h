#pragma once
// Timed routines as C++20 coroutines. A member function returning Routine
// reads like the behaviour it implements:
//
//   engine::Routine CarController::StopMove() {
//       co_await engine::WaitForSeconds(5);
//       ...
//   }
//   startRoutine(StopMove());
//
// Waits count game time, so a time scale of 0 holds every routine.
#include <exception>
// The web's libc++ 13 has the coroutine types only in their experimental home.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

#include "engine/core/Object.h"

namespace engine {

class Component;

struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
};
struct WaitForNextFrame {};

class Routine {
public:
    struct promise_type {
        double wakeTime = 0;
        bool waitFrame = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        coro::suspend_always await_transform(WaitForSeconds wait);
        coro::suspend_always await_transform(WaitForNextFrame) {
            waitFrame = true;
            return {};
        }
    };
    using HandleType = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    HandleType release() {
        HandleType h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(HandleType h) : handle_(h) {}
    HandleType handle_;
};

// A running routine; the handle the starter gets back tests as null once it
// has ended.
class Coroutine final : public Object {
public:
    Coroutine(Component* owner, Routine::HandleType frame) : owner_(owner), frame_(frame) {}
    ~Coroutine() override;
    Component* owner() const { return owner_; }

private:
    friend class Runtime;
    Component* owner_;
    Routine::HandleType frame_;
    bool running_ = false;
    bool stopped_ = false;
};

}  // namespace engine
