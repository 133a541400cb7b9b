/*
 * Picks the racket's new x each frame from who hit last and whether a serve is pending, then leans
 * it by its offset from the centre. The start step fetches the match controller that update reads
 * and fixes the chase speed from stored settings, so it has to run first. Slide and lean are both
 * scaled by frame time.
 */
#include "rally/ai_movement.h"

#include "game/keys.h"
#include "match/match_controller.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/prefs.h"

namespace deuce {

namespace {
constexpr float drift_share = 0.35f;  // share of the chase speed used to drift back to the centre
const Vec3 home_euler{0.0f, 90.0f, 0.0f};
}  // namespace

void AI_Movement::describe(Describer<AI_Movement>& d) {
    d.field("Racket", &AI_Movement::Racket);
    d.field("Move_Speed", &AI_Movement::Move_Speed);
    d.field("Center_Reference", &AI_Movement::Center_Reference);
    d.field("Angle", &AI_Movement::Angle);
    d.field("Speed_Rotation", &AI_Movement::Speed_Rotation);
    d.field("Racket_Init_Pos", &AI_Movement::Racket_Init_Pos);
    d.field("Ball", &AI_Movement::Ball);
    d.op("Reset_Racket", &AI_Movement::Reset_Racket);
}

float AI_Movement::speed_for(int match_type, int difficulty, int ladder_position) {
    if (match_type != 0) return 3.5f + 0.09f * static_cast<float>(ladder_position);
    if (difficulty == 0) return 3.5f;
    if (difficulty == 1) return 4.25f;
    return 5.3f;
}

void AI_Movement::start() {
    match_ = match_controller(scene());
    Reset_Racket();
    const Prefs& prefs = engine().prefs();
    Move_Speed = speed_for(prefs.read_int(keys::match_type, 0), prefs.read_int(keys::match_difficulty, 2),
                           prefs.read_int(keys::country_ai_tournament, 0));
}

void AI_Movement::Reset_Racket() {
    Racket->set_position(Racket_Init_Pos->position());
    Racket->set_euler(home_euler);
}

void AI_Movement::update() {
    const float dt = delta_time();
    const Vec3 p = Racket->position();
    float x = p.x;
    const bool serve_pending = match_->state().GameStatus == Game_State::Service_AI ||
                               match_->state().GameStatus == Game_State::Service_Player;
    // A pending serve holds the racket still only while neither side is recorded as the last
    // hitter.
    if (match_->state().lastHit == Last_Hit::Player)
        x = step_toward(x, Ball->position().x, Move_Speed * dt);
    else if (match_->state().lastHit == Last_Hit::AI || !serve_pending)
        x = step_toward(x, Center_Reference->position().x, drift_share * Move_Speed * dt);
    Racket->set_position(Vec3(x, p.y, p.z));

    const Vec3 e = Racket->euler();
    // Uses the x just reached, so the target is upright at the centre; with Angle 10 and the
    // racket 2 units towards +x, it is -20 degrees.
    const float tilt_target = Angle * (Center_Reference->position().x - x);
    Racket->set_euler(Vec3(step_toward_angle(e.x, tilt_target, Speed_Rotation * dt), e.y, e.z));
}

}  // namespace deuce
