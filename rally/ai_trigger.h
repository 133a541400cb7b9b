#pragma once
// The opponent's strike volume (rally/strike_volume.h): the shot's yaw is drawn at random between two aim
// nodes, narrowed at both ends by Shots_Easiness except on the opponent's own serve.
#include "rally/strike_volume.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class AI_Trigger : public Strike_Volume {
public:
    static void describe(Describer<AI_Trigger>& d);
    AI_Trigger();

    // Force_Direction's yaw is rewritten at every strike.
    Object* Left_Target = nullptr;   // left aim node (yaw only)
    Object* Right_Target = nullptr;  // right aim node (yaw only)
    float Shots_Easiness = 0.0f;     // degrees cut from each end of the aim range (fixed at start)

    // The cut of a match kind, from the stored settings.
    static float easiness_for(int match_type, int difficulty, int ladder_position);
    float current_angle() const { return current_angle_; }

protected:
    void start() override;
    void aim(const Match_Controller& controller) override;

private:
    float current_angle_ = 0.0f;
};

}  // namespace deuce
