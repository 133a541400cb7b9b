#include "platform/background_task.h"

#include <atomic>
#include <cassert>
#include <system_error>
#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define DEUCE_NO_THREADS 1
#endif
#ifndef DEUCE_NO_THREADS
#include <thread>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/log.h"
#include "platform/thread_priority.h"

namespace deuce {

struct Background_Task::State {
    std::function<void()> work;
    std::atomic<bool> finished{false};

    void run() {
        work();
        // The work's captures go with it, on its own thread.
        work = nullptr;
        finished.store(true, std::memory_order_release);
    }
};

Background_Task::~Background_Task() = default;

void Background_Task::start(std::function<void()> work) {
    assert(done() && "one piece of work at a time");
    state_ = std::make_shared<State>();
    state_->work = std::move(work);
#ifndef DEUCE_NO_THREADS
    try {
        // Detached: an owner that goes away must not wait for the work. The thread holds the state.
        std::thread([state = state_] {
            lower_this_thread_priority();
            state->run();
        }).detach();
        return;
    } catch (const std::system_error& e) {
        log_warning("task", "no thread for background work (%s); doing it now", e.what());
    }
#endif
#ifdef __EMSCRIPTEN__
    // No threads in the page: the work runs whole, as a browser task of its own right after the
    // frame that started it, so that frame is drawn on time and the next one waits for it instead.
    emscripten_async_call(
        [](void* arg) {
            std::shared_ptr<State>* state = static_cast<std::shared_ptr<State>*>(arg);
            (*state)->run();
            delete state;
        },
        new std::shared_ptr<State>(state_), 0);
#else
    state_->run();
#endif
}

bool Background_Task::done() const { return !state_ || state_->finished.load(std::memory_order_acquire); }

}  // namespace deuce
