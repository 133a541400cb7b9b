#pragma once
// The player's strike volume (rally/strike_volume.h): the shot's yaw comes from the flick, its pitch
// from the racket's depth, and the flick measure starts again half a second after the strike.
#include "rally/strike_volume.h"

namespace deuce {

template <class T>
class Describer;
class Input_Script;

class Racket_Trigger : public Strike_Volume {
public:
    static void describe(Describer<Racket_Trigger>& d);
    Racket_Trigger();

    Input_Script* IS = nullptr;
    int Vibrate_Ms = 0;  // the device's buzz on each strike, when the player keeps vibration on

    void Enable_Horizontal();

protected:
    void after_swing() override;

private:
    bool logged_vibration_ = false;
};

}  // namespace deuce
