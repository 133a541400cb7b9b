#pragma once
// The game clock: frame time, time scale, delayed calls by operation name and timed sequences.
//
// dt = real frame time * time scale. At time scale 0 delayed calls and sequences stand still.
// Delayed calls count game time, fall due at most once per frame, run in due-time order (ties in
// scheduling order), are never cancelled, run whether or not their behaviour is enabled, and are
// dropped when the scene unloads or their object is destroyed.
#include <cstdint>
#include <vector>

#include "platform/coroutine.h"
#include "platform/handle.h"
#include "platform/sequence.h"

namespace deuce {

class Component;
class Object;
class Scene;

class Clock {
public:
    Clock();
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    float delta_time() const { return dt_; }                // game seconds of this frame
    float unscaled_delta_time() const { return real_dt_; }  // real seconds of this frame
    double time() const { return time_; }                   // game seconds since the clock began
    double unscaled_time() const { return unscaled_time_; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }
    std::uint64_t frame() const { return frame_; }

    // Runs target's operation number op after delay seconds of game time.
    void schedule(const Component& target, int op, float delay);
    // A destroy of an object after a delay; the scene carries it out.
    void schedule_destroy(Handle<Object> object, float delay);
    // Takes the sequence over and runs it up to its first wait.
    void start(const Component& owner, Sequence sequence);
    // Stops every sequence the owner started, the running one included.
    void stop_all(const Component& owner);
    // Calls, resumptions and delayed destroys not yet run (stopped sequences count until their time).
    int pending_calls() const { return static_cast<int>(queue_.size() + incoming_.size()); }

    // --- engine side ---
    void attach(Scene* scene) { scene_ = scene; }
    void begin_frame(float real_dt);
    // Runs what fell due up to now, each at most once, in due order.
    void run_due();
    // Drops every pending call and sequence (scene unload).
    void clear();

    // Called by a sequence's wait.
    void suspend(Coroutine_Handle<Sequence::promise_type> h, float seconds);

private:
    enum class Kind : std::uint8_t { Call, Resume, Destroy, Dead };
    struct Entry {
        double due;
        std::uint64_t order;
        Handle<Component> target;  // whose call or sequence
        Handle<Object> doomed;     // what a Destroy destroys
        int op;
        Kind kind;
        Coroutine_Handle<Sequence::promise_type> coroutine;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    void push(Entry e);
    void join_incoming();
    void resume(Coroutine_Handle<Sequence::promise_type> h);

    Scene* scene_ = nullptr;
    float dt_ = 0.0f;
    float real_dt_ = 0.0f;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    float time_scale_ = 1.0f;
    std::uint64_t frame_ = 0;
    std::uint64_t next_order_ = 0;
    std::vector<Entry> queue_;  // a binary heap; its capacity is kept between frames
    std::vector<Entry> incoming_;
    bool in_pass_ = false;
    // The sequence now running; its promise links to the ones running beneath it, for a stop
    // from inside.
    Coroutine_Handle<Sequence::promise_type> running_;
};

// Frames come from this pool; it is the clock's, living as long as the process.
void* sequence_frame_alloc(std::size_t size);
void sequence_frame_free(void* p, std::size_t size);

}  // namespace deuce
