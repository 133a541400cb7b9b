#pragma once
// The opponent's racket: slides along x, chasing the ball after the player's shots and drifting back to the centre
// otherwise; stands still while a serve is pending.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Match_Controller;
class Object;

class AI_Movement : public Behaviour {
public:
    static void describe(Describer<AI_Movement>& d);

    Object* Racket = nullptr;
    float Move_Speed = 0.0f;  // full chase speed, world units per second (fixed at start)
    Object* Center_Reference = nullptr;
    float Angle = 0.0f;           // tilt degrees per world unit of sideways offset
    float Speed_Rotation = 0.0f;  // tilt degrees per second
    Object* Racket_Init_Pos = nullptr;
    Object* Ball = nullptr;

    void Reset_Racket();

    // The chase speed of a match kind, from the stored settings.
    static float speed_for(int match_type, int difficulty, int ladder_position);

protected:
    void start() override;
    void update() override;

private:
    const Match_Controller* match_ = nullptr;
};

}  // namespace deuce
