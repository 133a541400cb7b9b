/*
 * Chooses the direction of the opponent's shots by drawing a random yaw between two aim nodes and
 * writing it into Force_Direction. How far the range is narrowed is settled once in start from the
 * stored match settings, and aim applies it on each call.
 */
#include "rally/ai_trigger.h"

#include <algorithm>

#include "game/keys.h"
#include "match/match_controller.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace deuce {

void AI_Trigger::describe(Describer<AI_Trigger>& d) {
    describe_strike(d);
    d.field("Left_Target", &AI_Trigger::Left_Target);
    d.field("Right_Target", &AI_Trigger::Right_Target);
}

AI_Trigger::AI_Trigger() : Strike_Volume(Last_Hit::AI) {}

float AI_Trigger::easiness_for(int match_type, int difficulty, int ladder_position) {
    // No bound on the ladder position: past 20 the cut turns negative and widens the range.
    if (match_type != 0) return 10.0f - 0.5f * static_cast<float>(ladder_position);
    // Reached only for match type 0; a smaller cut leaves a wider spread of shots.
    if (difficulty == 0) return 9.0f;
    if (difficulty == 1) return 5.0f;
    return 0.5f;
}

void AI_Trigger::start() {
    Strike_Volume::start();
    const Prefs& prefs = engine().prefs();
    Shots_Easiness = easiness_for(prefs.read_int(keys::match_type, 0), prefs.read_int(keys::match_difficulty, 2),
                                  prefs.read_int(keys::country_ai_tournament, 0));
}

void AI_Trigger::aim(const Match_Controller& controller) {
    float a = Left_Target->euler().y;
    float b = Right_Target->euler().y;
    if (controller.state().GameStatus != Game_State::Service_AI) {
        // Yaws of -20 and 20 with a cut of 5 leave -15 to 15; yaws of -5 and 5 with a cut of 9
        // cross to 4 and -4, which min and max below put back in order.
        a += Shots_Easiness;
        b -= Shots_Easiness;
    }
    // Plain arithmetic, no wrap at 0/360; crossed bounds are taken as they come.
    current_angle_ = engine().random().range(std::min(a, b), std::max(a, b));
    const Vec3 e = Force_Direction->euler();
    Force_Direction->set_euler(Vec3(e.x, current_angle_, e.z));
}

}  // namespace deuce
