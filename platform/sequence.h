#pragma once
// Timed sequences: C++20 coroutines that wait in game time.
//
//   Sequence Voice_System::Welcome() {
//       play(Welcome_Match);
//       co_await wait(2.2f);   // seconds of game time; stands still while the time scale is 0
//       play(Vs);
//   }
//   start_sequence(Welcome());
//
// A sequence runs at once up to its first wait. A wait always lasts at least until the next frame.
// Frames come from a pool the clock keeps, so starting sequences does not touch the heap once warm.
#include <cstddef>

#include "platform/coroutine.h"
#include "platform/handle.h"

namespace deuce {

class Clock;
class Component;

struct Wait {
    float seconds;
};
inline Wait wait(float seconds) { return Wait{seconds}; }

class Sequence {
public:
    struct promise_type {
        Clock* clock = nullptr;
        Handle<Component> owner;
        // The sequence that was running when this one was resumed (sequences start sequences).
        promise_type* outer = nullptr;
        bool stopped = false;
        Sequence get_return_object() { return Sequence(Coroutine_Handle<promise_type>::from_promise(*this)); }
        Suspend_Always initial_suspend() noexcept { return {}; }
        Suspend_Always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            promise_type& promise;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Coroutine_Handle<promise_type> h);
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(Wait w) { return Awaiter{*this, w.seconds}; }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    // The clock takes the coroutine over.
    Coroutine_Handle<promise_type> release() {
        Coroutine_Handle<promise_type> h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Sequence(Coroutine_Handle<promise_type> h) : handle_(h) {}
    Coroutine_Handle<promise_type> handle_;
};

}  // namespace deuce
