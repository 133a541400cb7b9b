#pragma once
// The game's behaviours. Lifecycle, in this order:
//   awake()      once, when the scene (or instance) is built, in scene-file order
//   on_enable()  each time it becomes enabled with its object active
//   start()      once, before its first update, in scene-file order among those starting that frame
//   update()     every frame while enabled and active
//   on_disable() each time it stops being enabled or its object goes inactive
// Frame order: input -> physics steps (trigger and collision callbacks) -> start/update ->
// delayed calls and sequences -> render -> deferred instantiate/destroy/scene load.
#include <string_view>

#include "platform/component.h"
#include "platform/sequence.h"

namespace deuce {

class Clock;
class Engine;

class Behaviour : public Component {
public:
    bool started() const { return started_; }

protected:
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void on_disable() {}

    // Seconds of game time this frame.
    float delta_time() const;
    Clock& clock() const;

    // Schedules one of this class's operations by name (never cancelled).
    // An unknown name is a bug: it is logged as an error and nothing is scheduled.
    void invoke(std::string_view operation, float delay);
    void start_sequence(Sequence sequence);
    void stop_all_sequences();

private:
    friend class Scene;
    void on_create() final;
    void on_live_changed(bool live) final;
    bool started_ = false;
};

}  // namespace deuce
