/*
 * Turns the ball's entry into a point volume into a scored point on the match controller.
 */
#include "match/score_collider.h"

#include "match/game_manager.h"
#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/trail.h"

namespace deuce {

void Score_Collider::describe(Describer<Score_Collider>& d) { d.field("Scorer", &Score_Collider::Scorer); }

void Score_Collider::awake() { GM = main_camera_component<Game_Manager>(scene()); }

void Score_Collider::on_trigger_enter(Object& other) {
    if (!other.has_tag("Ball") || !GM) return;
    // The trail stays off until Service_Manager::Enable_Rigidbody releases the ball for a serve.
    if (Trail* trail = other.get<Trail>()) trail->set_enabled(false);
    GM->GameStatus = Game_State::Scored;
    GM->On_GameState_Change();
    GM->On_Scored(Scorer, false);
}

}  // namespace deuce
