#pragma once
// Opens a scene under a black cover: the panel is shown when the scene is created and taken away
// 0.5 s of game time later, when the time scale is also put back to 1.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Show_Ad : public Behaviour {
public:
    static void describe(Describer<Show_Ad>& d);

    Object* black_panel = nullptr;

protected:
    void awake() override;

private:
    void Disable_Now();
};

}  // namespace deuce
