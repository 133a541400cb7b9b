#pragma once
// A livelier bounce: an upward push each time the ball touches the ground.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Rigid_Body;

class Extra_Bounce : public Behaviour {
public:
    static void describe(Describer<Extra_Bounce>& d);

    float Bounce_Force = 0.0f;  // newtons, applied over one physics step

    void on_collision_enter(Object& other) override;

protected:
    void start() override;

private:
    Rigid_Body* body_ = nullptr;
};

}  // namespace deuce
