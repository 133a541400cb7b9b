/*
 * Turns the ball's entry into a point for Scorer, or into a fault while the serve is still being
 * judged. The fault check comes first and returns, so one entry is not counted as both. The
 * controller is looked up in awake, and without it entries are ignored.
 */
#include "match/score_collider.h"

#include "game/main_camera.h"
#include "match/check_service_fault.h"
#include "match/game_manager.h"
#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/trail.h"

namespace deuce {

void Score_Collider::describe(Describer<Score_Collider>& d) {
    d.field("Scorer", &Score_Collider::Scorer);
    d.field("Serve_Faults", &Score_Collider::Serve_Faults);
}

// The volume of the group that is the wrong box for the serve in progress.
static Check_Service_Fault* wrong_box(Object& group, const Game_Manager& gm) {
    for (Object* child : group.children()) {
        Check_Service_Fault* judge = child->get<Check_Service_Fault>();
        if (judge && !judge->right_box(gm)) return judge;
    }
    // No wrong box among the children: the caller goes on to score the point.
    return nullptr;
}

void Score_Collider::awake() { game_manager_ = main_camera_component<Game_Manager>(scene()); }

void Score_Collider::on_trigger_enter(Object& other) {
    if (!other.has_tag("Ball") || !game_manager_) return;
    if (Serve_Faults && Serve_Faults->active()) {
        if (Check_Service_Fault* judge = wrong_box(*Serve_Faults, *game_manager_)) {
            judge->judge_fault(other);
            return;
        }
    }
    if (Trail* trail = other.get<Trail>()) trail->set_enabled(false);
    game_manager_->Set_Game_Status_Scored();
    game_manager_->On_Scored(Scorer, false);
}

}  // namespace deuce
