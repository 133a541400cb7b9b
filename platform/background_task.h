#pragma once
// Work that would hold a frame up (decoding a downloaded picture, parsing a large feed), done off
// the main loop:
//
//   auto result = std::make_shared<Decoded>();
//   Background_Task task;
//   task.start([result, bytes = std::move(body)] { result->ok = decode_image(...); });
//   while (!task.done()) co_await wait(0.0f);
//   ...read *result on the main loop...
//
// Where the build has threads the work runs on a thread of its own, below the main loop's priority
// (platform/thread_priority.h). The page has none: there the
// work runs whole, in a browser task of its own just after the frame that started it (done() turns
// true from the next frame on). Another build without threads (DEUCE_NO_THREADS) runs it inside
// start(). Work that must be cut into slices could be, behind this same interface.
//
// The work may touch only what it owns or shares through its own captures, never the scene. A task
// destroyed while its work runs abandons it: the work ends on its own and what it made is dropped.
#include <functional>
#include <memory>

namespace deuce {

class Background_Task {
public:
    Background_Task() = default;
    ~Background_Task();
    Background_Task(const Background_Task&) = delete;
    Background_Task& operator=(const Background_Task&) = delete;

    // One piece of work per task; start() again only once done().
    void start(std::function<void()> work);
    // True once the work has returned (its results are then safe to read), and when none was started.
    bool done() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace deuce
