#pragma once
// The bounce sound at each touch of the ground.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Sound_Source;

class Ball_Bounce_Sound : public Behaviour {
public:
    static void describe(Describer<Ball_Bounce_Sound>& d);

    void on_collision_enter(Object& other) override;

protected:
    void start() override;

private:
    Sound_Source* audio_source_ = nullptr;
};

}  // namespace deuce
