#pragma once
// Turns its object about the vertical axis at a constant rate, optionally from a random heading.
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;

class Rotate_Object : public Behaviour {
public:
    static void describe(Describer<Rotate_Object>& d);

    float Speed = 0.0f;  // degrees per second; negative turns the other way
    bool RandomOnStart = false;

protected:
    void start() override;
    void update() override;

private:
    Vec3 rotation_{0.0f};
};

}  // namespace deuce
