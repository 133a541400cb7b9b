#pragma once
// Keeps an object drawn at least Min_Pixels across however far it is from the camera (CSS pixels:
// the engine's screen pixels over its pixel ratio), so the ball at the far baseline stays a dot a
// player can follow on a phone. Nearer than that it keeps its own scale; its scale is its size
// across in metres, as for the unit meshes.
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Min_Screen_Size : public Behaviour {
public:
    static void describe(Describer<Min_Screen_Size>& d);

    Object* Camera_Object = nullptr;  // the camera it is seen through
    float Min_Pixels = 4.0f;

protected:
    void awake() override;
    void update() override;

private:
    Vec3 full_scale_{1.0f};
};

}  // namespace deuce
