#include "platform/clock.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/class_info.h"
#include "platform/component.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace deuce {

namespace {

// Coroutine frames by 64-byte size class; freed frames are kept for the next sequence.
struct Frame_Pool {
    static constexpr std::size_t granule = 64;
    static constexpr std::size_t classes = 64;  // up to 4 KiB; larger frames use the heap directly
    struct Free {
        Free* next;
    };
    Free* heads[classes] = {};
    ~Frame_Pool() {
        for (Free*& head : heads)
            while (head) {
                Free* next = head->next;
                std::free(head);
                head = next;
            }
    }
};

Frame_Pool& frame_pool() {
    static Frame_Pool pool;
    return pool;
}

}  // namespace

void* sequence_frame_alloc(std::size_t size) {
    const std::size_t cls = (size + Frame_Pool::granule - 1) / Frame_Pool::granule;
    if (cls >= Frame_Pool::classes) return std::malloc(size);
    Frame_Pool& pool = frame_pool();
    if (Frame_Pool::Free* f = pool.heads[cls]) {
        pool.heads[cls] = f->next;
        return f;
    }
    return std::malloc(cls * Frame_Pool::granule);
}

void sequence_frame_free(void* p, std::size_t size) {
    const std::size_t cls = (size + Frame_Pool::granule - 1) / Frame_Pool::granule;
    if (cls >= Frame_Pool::classes) {
        std::free(p);
        return;
    }
    Frame_Pool& pool = frame_pool();
    Frame_Pool::Free* f = static_cast<Frame_Pool::Free*>(p);
    f->next = pool.heads[cls];
    pool.heads[cls] = f;
}

void* Sequence::promise_type::operator new(std::size_t size) { return sequence_frame_alloc(size); }
void Sequence::promise_type::operator delete(void* p, std::size_t size) { sequence_frame_free(p, size); }

void Sequence::promise_type::unhandled_exception() { log_error("clock", "a timed sequence threw; it is stopped"); }

void Sequence::promise_type::Awaiter::await_suspend(Coroutine_Handle<promise_type> h) {
    // A sequence stopped from inside itself does not wait again; the clock destroys it.
    if (promise.stopped || !promise.clock) return;
    promise.clock->suspend(h, seconds);
}

Clock::Clock() {
    queue_.reserve(4096);
    incoming_.reserve(1024);
}

Clock::~Clock() { clear(); }

void Clock::push(Entry e) {
    e.order = next_order_++;
    if (in_pass_) {
        incoming_.push_back(e);
        return;
    }
    queue_.push_back(e);
    std::push_heap(queue_.begin(), queue_.end(), Later());
}

void Clock::schedule(const Component& target, int op, float delay) {
    push(Entry{time_ + static_cast<double>(delay), 0, target.handle(), {}, op, Kind::Call, {}});
}

void Clock::schedule_destroy(Handle<Object> object, float delay) {
    push(Entry{time_ + static_cast<double>(delay), 0, {}, object, -1, Kind::Destroy, {}});
}

void Clock::suspend(Coroutine_Handle<Sequence::promise_type> h, float seconds) {
    Entry e{time_ + static_cast<double>(seconds), 0, h.promise().owner, {}, -1, Kind::Resume, h};
    if (seconds <= 0.0f && !in_pass_) {
        // Waiting no time from an update (or before the first frame) still lasts until the next
        // frame's pass: held back like entries made during a pass, and joined at begin_frame().
        e.order = next_order_++;
        incoming_.push_back(e);
        return;
    }
    push(e);
}

void Clock::start(const Component& owner, Sequence sequence) {
    Coroutine_Handle<Sequence::promise_type> h = sequence.release();
    if (!h) return;
    h.promise().clock = this;
    h.promise().owner = owner.handle();
    resume(h);
}

void Clock::resume(Coroutine_Handle<Sequence::promise_type> h) {
    // Sequences may start sequences: the outer one stays on the running chain.
    Coroutine_Handle<Sequence::promise_type> outer = running_;
    h.promise().outer = outer ? &outer.promise() : nullptr;
    running_ = h;
    h.resume();
    running_ = outer;
    if (h.done() || h.promise().stopped) h.destroy();
}

void Clock::stop_all(const Component& owner) {
    const Handle<Component> who = owner.handle();
    for (std::vector<Entry>* list : {&queue_, &incoming_})
        for (Entry& e : *list)
            if (e.kind == Kind::Resume && e.target == who) {
                e.coroutine.destroy();
                e.kind = Kind::Dead;
            }
    // The running ones (the innermost and every outer one of the same owner) end at their next wait.
    for (Sequence::promise_type* p = running_ ? &running_.promise() : nullptr; p; p = p->outer)
        if (p->owner == who) p->stopped = true;
}

void Clock::begin_frame(float real_dt) {
    ++frame_;
    real_dt_ = real_dt;
    dt_ = real_dt * time_scale_;
    time_ += dt_;
    unscaled_time_ += real_dt;
    join_incoming();
}

void Clock::join_incoming() {
    for (const Entry& e : incoming_) {
        queue_.push_back(e);
        std::push_heap(queue_.begin(), queue_.end(), Later());
    }
    incoming_.clear();
}

void Clock::run_due() {
    // What is scheduled during this pass waits in incoming_ until the pass ends, so a call that
    // schedules itself with no delay runs next frame instead of looping.
    in_pass_ = true;
    while (!queue_.empty() && queue_.front().due <= time_) {
        std::pop_heap(queue_.begin(), queue_.end(), Later());
        // Not const: the older coroutine library's handles destroy only through a non-const one.
        Entry e = queue_.back();
        queue_.pop_back();
        switch (e.kind) {
            case Kind::Dead:
                break;
            case Kind::Call: {
                Component* c = scene_ ? scene_->resolve(e.target) : nullptr;
                if (!c) break;
                const Class_Info& info = c->class_info();
                (c->*(info.operations[static_cast<std::size_t>(e.op)].method))();
                break;
            }
            case Kind::Resume:
                if (scene_ && scene_->resolve(e.target))
                    resume(e.coroutine);
                else
                    e.coroutine.destroy();
                break;
            case Kind::Destroy:
                if (scene_) scene_->destroy_now(e.doomed);
                break;
        }
    }
    in_pass_ = false;
    join_incoming();
}

void Clock::clear() {
    for (std::vector<Entry>* list : {&queue_, &incoming_})
        for (Entry& e : *list)
            if (e.kind == Kind::Resume) e.coroutine.destroy();
    queue_.clear();
    incoming_.clear();
}

}  // namespace deuce
