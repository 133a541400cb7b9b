#pragma once
// Carried by the firecracker sound templates: an instance removes itself 1.1 s after it first
// starts, whatever the length of its sound. An instance kept in the celebration's pool is hidden
// instead, and counts its 1.1 s again from each time it is shown and starts anew.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Destroy_Fire_Sounds : public Behaviour {
public:
    static void describe(Describer<Destroy_Fire_Sounds>& d);

    static constexpr float lifetime = 1.1f;  // seconds of game time from its start

    // Set by the pool that owns the object and shows it again for every pop.
    bool reused = false;

protected:
    void start() override;
    void on_enable() override;
    void update() override;

private:
    void Hide();  // delayed call

    bool shown_ = false;  // shown and its lifetime not yet counting
};

}  // namespace deuce
