#pragma once
// The player's strike volume: when the ball flies in, it tells the controller, swings, holds the ball for an instant
// and launches it along Force_Direction (yaw from the flick, pitch from the racket's depth).
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Box_Collider;
class Game_Manager;
class Input_Script;
class Object;
class Racket_Hit_Animation;
class Rigid_Body;

class Racket_Trigger : public Behaviour {
public:
    static void describe(Describer<Racket_Trigger>& d);

    Object* Force_Direction = nullptr;  // its forward is the launch direction
    float Force = 0.0f;                 // launch impulse, newton seconds
    Rigid_Body* Ball = nullptr;
    Input_Script* IS = nullptr;
    int Vibrate_Ms = 0;  // the device's buzz on each strike, when the player keeps vibration on

    void on_trigger_enter(Object& other) override;
    void Enable_Horizontal();
    void Throw_Now();
    void Enable_Collider();

protected:
    void start() override;

private:
    void find_partners();

    Box_Collider* BC = nullptr;
    Racket_Hit_Animation* RHA = nullptr;
    Game_Manager* GM = nullptr;
    bool logged_vibration_ = false;
};

}  // namespace deuce
