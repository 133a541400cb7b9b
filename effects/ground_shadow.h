#pragma once
// A soft round shadow on the ground under a moving object (the ball), so that its height and where
// it will land can be read at a glance: the disc follows the object's drawn position across the
// ground and shrinks as the object rises. It hides while the object is inactive.
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Ground_Shadow : public Behaviour {
public:
    static void describe(Describer<Ground_Shadow>& d);

    Object* Target = nullptr;  // what casts it
    Object* Disc = nullptr;    // the drawn shadow, a child of this object; its scene scale is the full size
    float Ground_Y = 0.01f;    // metres: just above the court, below nothing that stands on it
    float Fade_Height = 4.0f;  // metres above the ground where the disc is smallest
    float Min_Scale = 0.35f;   // of the full size, at Fade_Height and above

protected:
    void awake() override;
    void update() override;

private:
    Vec3 full_scale_{1.0f};
};

}  // namespace deuce
