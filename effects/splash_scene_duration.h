#pragma once
// Leaves the splash scene for the main menu after Duration seconds of game time.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Splash_Scene_Duration : public Behaviour {
public:
    static void describe(Describer<Splash_Scene_Duration>& d);

    float Duration = 0.0f;  // seconds of game time

protected:
    void start() override;

private:
    void Load_Now();
};

}  // namespace deuce
