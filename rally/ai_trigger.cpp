#include "rally/ai_trigger.h"

#include <algorithm>

#include "game/keys.h"
#include "match/game_manager.h"
#include "platform/audio.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "rally/racket_hit_animation.h"

namespace deuce {

namespace {
constexpr float launch_delay = 0.01f;
constexpr float rearm_delay = 1.0f;
}  // namespace

void AI_Trigger::describe(Describer<AI_Trigger>& d) {
    d.field("Force_Direction", &AI_Trigger::Force_Direction);
    d.field("Force", &AI_Trigger::Force);
    d.field("Ball", &AI_Trigger::Ball);
    d.field("Left_Target", &AI_Trigger::Left_Target);
    d.field("Right_Target", &AI_Trigger::Right_Target);
    d.op("Throw_Now", &AI_Trigger::Throw_Now);
    d.op("Enable_Collider", &AI_Trigger::Enable_Collider);
}

float AI_Trigger::easiness_for(int match_type, int difficulty, int ladder_position) {
    // No bound on the ladder position: past 20 the cut turns negative and widens the range.
    if (match_type != 0) return 10.0f - 0.5f * static_cast<float>(ladder_position);
    if (difficulty == 0) return 9.0f;
    if (difficulty == 1) return 5.0f;
    return 0.5f;
}

void AI_Trigger::start() {
    find_partners();
    const Prefs& prefs = engine().prefs();
    Shots_Easiness = easiness_for(prefs.read_int(keys::match_type, 0), prefs.read_int(keys::match_difficulty, 2),
                                  prefs.read_int(keys::country_ai_tournament, 0));
}

void AI_Trigger::find_partners() {
    BC = object().get<Box_Collider>();
    RHA = object().get<Racket_Hit_Animation>();
    GM = main_camera_component<Game_Manager>(scene());
}

void AI_Trigger::on_trigger_enter(Object& other) {
    if (!other.has_tag("Ball")) return;
    if (!GM) find_partners();
    if (Sound_Source* hit = object().get<Sound_Source>()) hit->play();
    const Game_State s = GM->GameStatus;
    float a = Left_Target->euler().y;
    float b = Right_Target->euler().y;
    if (s != Game_State::Service_AI) {
        a += Shots_Easiness;
        b -= Shots_Easiness;
    }
    // Plain arithmetic, no wrap at 0/360; crossed bounds are taken as they come.
    Current_Angle = engine().random().range(std::min(a, b), std::max(a, b));
    const Vec3 e = Force_Direction->euler();
    Force_Direction->set_euler(Vec3(e.x, Current_Angle, e.z));
    GM->ball_struck(Last_Hit::AI);
    RHA->set_enabled(true);
    Ball->set_kinematic(true);
    BC->set_enabled(false);
    invoke("Throw_Now", launch_delay);
}

void AI_Trigger::Throw_Now() {
    Ball->set_kinematic(false);
    Ball->add_impulse(Force * Force_Direction->forward());
    invoke("Enable_Collider", rearm_delay);
}

void AI_Trigger::Enable_Collider() {
    if (GM->GameStatus == Game_State::Playing) BC->set_enabled(true);
}

}  // namespace deuce
