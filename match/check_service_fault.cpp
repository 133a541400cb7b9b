/*
 * Judges where a served ball lands, as a trigger box for one server and one side. A ball in the
 * box that matches the game manager's current service side clears the fault counts and switches
 * the group of boxes off. In another box it counts as a fault, and the second in a row is reported
 * as a double fault. The count outlives the group being switched off, which is how a second serve
 * is recognised.
 */
#include "match/check_service_fault.h"

#include "game/main_camera.h"
#include "match/game_manager.h"
#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/trail.h"

namespace deuce {

namespace {
constexpr float faulted_ball_drag = 0.6f;  // the player's faulted serve slows down
}

void Check_Service_Fault::describe(Describer<Check_Service_Fault>& d) {
    d.field("Fault_Count", &Check_Service_Fault::Fault_Count);
    d.field("servicePlayer", &Check_Service_Fault::servicePlayer);
    d.field("serviceSide", &Check_Service_Fault::serviceSide);
    d.field("CorrspondanceCollider", &Check_Service_Fault::CorrspondanceCollider);
}

// At the scene's build: the group can be switched on and judge a ball before its behaviours start.
void Check_Service_Fault::awake() { game_manager_ = main_camera_component<Game_Manager>(scene()); }

void Check_Service_Fault::on_trigger_enter(Object& other) {
    if (!other.has_tag("Ball")) return;
    if (!game_manager_) return;

    if (right_box(*game_manager_)) {
        Fault_Count = 0;
        // The partner box keeps its own count, so it is cleared too; otherwise an old first fault
        // there would turn a later one into a double fault.
        if (CorrspondanceCollider) CorrspondanceCollider->Fault_Count = 0;
        if (Object* group = object().parent()) group->set_active(false);
        return;
    }
    judge_fault(other);
}

bool Check_Service_Fault::right_box(const Game_Manager& gm) const {
    return serviceSide ==
           (servicePlayer == Service_Player::AI ? gm.state().serviceSide_AI : gm.state().serviceSide_Player);
}

void Check_Service_Fault::judge_fault(Object& ball) {
    if (!game_manager_) return;
    const bool judges_ai = servicePlayer == Service_Player::AI;
    // Names the side opposite the server: a fault on the AI's serve gives "Player". On_DoubleFault
    // receives this name.
    player_name_ = judges_ai ? "Player" : "AI";
    Object* group = object().parent();

    if (Trail* trail = ball.get<Trail>()) trail->set_enabled(false);
    if (!judges_ai)
        if (Rigid_Body* body = ball.get<Rigid_Body>()) body->set_drag(faulted_ball_drag);

    // The count before this fault decides the case: 0 is a first fault and leaves 1 behind, 1 is a
    // double fault and returns the count to 0 for the next point.
    const int before = Fault_Count;
    ++Fault_Count;
    if (before == 0) {
        game_manager_->On_Fault();
        if (group) group->set_active(false);
    } else if (before == 1) {
        game_manager_->On_DoubleFault(player_name_);
        Fault_Count = 0;
        if (CorrspondanceCollider) CorrspondanceCollider->Fault_Count = 0;
        if (group) group->set_active(false);
    }
}

}  // namespace deuce
