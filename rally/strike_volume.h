#pragma once
// What both rackets' strike volumes do when the ball flies in: the racket's hit sound, the
// controller told who struck, the swing, the ball held for an instant and then launched along
// Force_Direction, and the volume off until a second later, back on only if the rally goes on.
// Racket_Trigger (the player's) and AI_Trigger (the opponent's) add their aim.
#include "match/match_types.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Box_Collider;
class Match_Controller;
class Object;
class Racket_Hit_Animation;
class Rigid_Body;

class Strike_Volume : public Behaviour {
public:
    Object* Force_Direction = nullptr;  // its forward is the launch direction
    float Force = 0.0f;                 // launch impulse, newton seconds
    Rigid_Body* Ball = nullptr;

    void on_trigger_enter(Object& other) final;
    void Throw_Now();
    void Enable_Collider();

protected:
    explicit Strike_Volume(Last_Hit side) : side_(side) {}
    // The fields and operations both volumes carry, under their scene-file names (the describing
    // source includes platform/physics.h and platform/object.h).
    template <class T>
    static void describe_strike(Describer<T>& d) {
        d.field("Force_Direction", &T::Force_Direction);
        d.field("Force", &T::Force);
        d.field("Ball", &T::Ball);
        d.op("Throw_Now", &T::Throw_Now);
        d.op("Enable_Collider", &T::Enable_Collider);
    }

    void start() override;
    // Before the controller hears of the strike, so it still reads the state of the serve.
    virtual void aim(const Match_Controller& /*controller*/) {}
    // After the swing has started, before the ball is held.
    virtual void after_swing() {}

private:
    void find_partners();

    Last_Hit side_;
    Box_Collider* collider_ = nullptr;
    Racket_Hit_Animation* swing_ = nullptr;
    Match_Controller* controller_ = nullptr;
};

}  // namespace deuce
