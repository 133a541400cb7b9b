#pragma once
// Eases this object's yaw toward 1.3 degrees per unit of a racket's local z; with reduced motion on,
// toward straight ahead.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Cam_Position : public Behaviour {
public:
    static void describe(Describer<Cam_Position>& d);

    Object* Racket = nullptr;
    float Target_Z = 0.0f;  // yaw target, degrees
    float Speed = 0.0f;     // fraction of the remaining turn per second

protected:
    void update() override;

private:
    bool logged_motion_ = false;
};

}  // namespace deuce
