#pragma once
// The opponent's strike volume: like the player's, but the shot's yaw is drawn at random between two aim nodes,
// narrowed at both ends by Shots_Easiness except on the opponent's own serve.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Box_Collider;
class Game_Manager;
class Object;
class Racket_Hit_Animation;
class Rigid_Body;

class AI_Trigger : public Behaviour {
public:
    static void describe(Describer<AI_Trigger>& d);

    Object* Force_Direction = nullptr;  // its yaw is rewritten at every strike
    float Force = 0.0f;
    Rigid_Body* Ball = nullptr;
    Object* Left_Target = nullptr;   // left aim node (yaw only)
    Object* Right_Target = nullptr;  // right aim node (yaw only)
    float Shots_Easiness = 0.0f;     // degrees cut from each end of the aim range (fixed at start)

    void on_trigger_enter(Object& other) override;
    void Throw_Now();
    void Enable_Collider();

    // The cut of a match kind, from the stored settings.
    static float easiness_for(int match_type, int difficulty, int ladder_position);
    float current_angle() const { return Current_Angle; }

protected:
    void start() override;

private:
    void find_partners();

    Box_Collider* BC = nullptr;
    Racket_Hit_Animation* RHA = nullptr;
    Game_Manager* GM = nullptr;
    float Current_Angle = 0.0f;
};

}  // namespace deuce
