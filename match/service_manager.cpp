/*
 * Stages a serve and times its release. The serve operations choose a server and side and go
 * through set_service(), which tells the controller, moves the ball, racket and targets, freezes
 * the ball and schedules Enable_Rigidbody() and, for the opponent, Hit_Ball_AI(). Fault volumes
 * are armed one group at a time, and Stop_Judging() turns both off. The side last served from is
 * read from the controller's state; this class keeps only the time of the opponent's latest
 * set-up.
 */
#include "match/service_manager.h"

#include "game/main_camera.h"
#include "match/check_service_fault.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/trail.h"

namespace deuce {

namespace {
// The opponent's racket faces the player (-z) at its serve spots.
const Vec3 ai_serve_euler{0.0f, 90.0f, 0.0f};
constexpr float release_delay = 0.5f;    // seconds the ball is held before it drops
constexpr float ai_strike_delay = 4.0f;  // seconds from the opponent's set-up to its racket coming on

// Position only: the rotation of the moved object stays as it was, which is why the opponent's
// racket is turned separately.
void copy_position(Object* to, const Object* from) { to->set_position(from->position()); }
}  // namespace

void Service_Manager::describe(Describer<Service_Manager>& d) {
    d.field("Ball_Pos_Player_Left", &Service_Manager::Ball_Pos_Player_Left);
    d.field("Ball_Pos_Player_Right", &Service_Manager::Ball_Pos_Player_Right);
    d.field("Ball_Pos_AI_Left", &Service_Manager::Ball_Pos_AI_Left);
    d.field("Ball_Pos_AI_Right", &Service_Manager::Ball_Pos_AI_Right);
    d.field("Racket_Pos_AI_Left", &Service_Manager::Racket_Pos_AI_Left);
    d.field("Racket_Pos_AI_Right", &Service_Manager::Racket_Pos_AI_Right);
    d.field("Ball", &Service_Manager::Ball);
    d.field("Racket_AI", &Service_Manager::Racket_AI);
    d.field("Pos_Player_Left", &Service_Manager::Pos_Player_Left);
    d.field("Pos_Player_Right", &Service_Manager::Pos_Player_Right);
    d.field("Pos_Player_Center", &Service_Manager::Pos_Player_Center);
    d.field("Pos_AI_Left", &Service_Manager::Pos_AI_Left);
    d.field("Pos_AI_Right", &Service_Manager::Pos_AI_Right);
    d.field("Pos_AI_Center", &Service_Manager::Pos_AI_Center);
    d.field("Target_Player_Left", &Service_Manager::Target_Player_Left);
    d.field("Target_Player_Right", &Service_Manager::Target_Player_Right);
    d.field("Target_AI_Left", &Service_Manager::Target_AI_Left);
    d.field("Target_AI_Right", &Service_Manager::Target_AI_Right);
    d.field("Fault_Detector_Player", &Service_Manager::Fault_Detector_Player);
    d.field("Fault_Detector_AI", &Service_Manager::Fault_Detector_AI);
    d.op("Set_Service", &Service_Manager::Set_Service);
    d.op("Set_Player_Service_Left", &Service_Manager::Set_Player_Service_Left);
    d.op("Set_Player_Service_Right", &Service_Manager::Set_Player_Service_Right);
    d.op("Set_AI_Service_Left", &Service_Manager::Set_AI_Service_Left);
    d.op("Set_AI_Service_Right", &Service_Manager::Set_AI_Service_Right);
    d.op("Repeat_AI_Service", &Service_Manager::Repeat_AI_Service);
    // set_service() passes this name and Hit_Ball_AI as strings to invoke(), so the spellings must
    // stay in step.
    d.op("Enable_Rigidbody", &Service_Manager::Enable_Rigidbody);
    d.op("Hit_Ball_AI", &Service_Manager::Hit_Ball_AI);
    d.op("Set_Default_Targets", &Service_Manager::Set_Default_Targets);
    d.op("Stop_Judging", &Service_Manager::Stop_Judging);
}

void Service_Manager::start() {
    game_manager_ = main_camera_component<Game_Manager>(scene());
    // Neither group judges until a serve is set up and arm() switches one on.
    Fault_Detector_Player->set_active(false);
    Fault_Detector_AI->set_active(false);
}

void Service_Manager::place_ball(const Object* spot) {
    if (Rigid_Body* body = Ball->get<Rigid_Body>())
        body->teleport(spot->position());
    else
        Ball->set_position(spot->position());
}

void Service_Manager::hold_ball() {
    // A kinematic body ignores gravity, so the ball hangs at its spot until Enable_Rigidbody()
    // clears the flag.
    if (Rigid_Body* body = Ball->get<Rigid_Body>()) body->set_kinematic(true);
}

void Service_Manager::arm(Object* on, Object* off) {
    // Off before on, so the two groups are not active together even for a moment.
    off->set_active(false);
    on->set_active(true);
}

void Service_Manager::clear_fault_counts(Object* group) {
    for (Object* child : group->children())
        if (Check_Service_Fault* judge = child->get<Check_Service_Fault>()) judge->Fault_Count = 0;
}

void Service_Manager::Set_Service() {
    // A fault left uncounted by the last point (its repeat landed in neither box) must not turn the
    // first fault of this point into a double fault.
    clear_fault_counts(Fault_Detector_Player);
    clear_fault_counts(Fault_Detector_AI);
    const Service_Player server = game_manager_->state().ServicePlayer;
    // Each server has its own last side, so the alternation of one is not disturbed by the other's
    // serves.
    const Service_Side last = server == Service_Player::AI ? game_manager_->state().serviceSide_AI
                                                           : game_manager_->state().serviceSide_Player;
    // Right gives Left, and any other value gives Right: an opponent who last served from Right is
    // set up on Left.
    set_service(server, last == Service_Side::Right ? Service_Side::Left : Service_Side::Right);
    // set_service() arms only the player's group, so the opponent's has to be armed here, as in
    // Repeat_AI_Service().
    if (server == Service_Player::AI) arm(Fault_Detector_AI, Fault_Detector_Player);
}

// The fixed-side forms neither alternate nor clear the fault counts, so faults already counted in
// the point still stand.
void Service_Manager::Set_Player_Service_Left() { set_service(Service_Player::Player, Service_Side::Left); }
void Service_Manager::Set_Player_Service_Right() { set_service(Service_Player::Player, Service_Side::Right); }
void Service_Manager::Set_AI_Service_Left() { set_service(Service_Player::AI, Service_Side::Left); }
void Service_Manager::Set_AI_Service_Right() { set_service(Service_Player::AI, Service_Side::Right); }

void Service_Manager::set_service(Service_Player server, Service_Side side) {
    const bool left = side == Service_Side::Left;
    // The server's two targets close in on the half of the court that the serve must reach.
    if (server == Service_Player::Player) {
        game_manager_->served_from(server, side);
        game_manager_->IS->Reset_Racket();
        // A serve from the left narrows the pair to Center..Right, one from the right to
        // Left..Center; the receiver's pair is not touched.
        copy_position(Target_Player_Left, left ? Pos_Player_Center : Pos_Player_Left);
        copy_position(Target_Player_Right, left ? Pos_Player_Right : Pos_Player_Center);
        place_ball(left ? Ball_Pos_Player_Left : Ball_Pos_Player_Right);
        if (!left) copy_position(Racket_AI, Racket_Pos_AI_Right);  // where it receives the right serve
    } else {
        game_manager_->served_from(server, side);
        ai_setup_time_ = clock().time();
        Racket_AI->set_euler(ai_serve_euler);
        copy_position(Racket_AI, left ? Racket_Pos_AI_Left : Racket_Pos_AI_Right);
        place_ball(left ? Ball_Pos_AI_Left : Ball_Pos_AI_Right);
        copy_position(Target_AI_Left, left ? Pos_AI_Center : Pos_AI_Left);
        copy_position(Target_AI_Right, left ? Pos_AI_Right : Pos_AI_Center);
    }
    hold_ball();
    invoke("Enable_Rigidbody", release_delay);
    if (server == Service_Player::AI)
        invoke("Hit_Ball_AI", ai_strike_delay);
    else
        arm(Fault_Detector_Player, Fault_Detector_AI);
}

void Service_Manager::Repeat_AI_Service() {
    // Passing the stored side back in repeats it instead of alternating, and the counts are kept,
    // so a second fault can be recognised as one.
    set_service(Service_Player::AI, game_manager_->state().serviceSide_AI);
    arm(Fault_Detector_AI, Fault_Detector_Player);
}

void Service_Manager::Enable_Rigidbody() {
    if (Trail* trail = Ball->get<Trail>()) trail->set_enabled(true);
    // The body is released through the controller's Ball but held through this class's own, so
    // both must name the same object or the ball stays frozen.
    if (Rigid_Body* body = game_manager_->Ball->get<Rigid_Body>()) body->set_kinematic(false);
}

void Service_Manager::Hit_Ball_AI() {
    // The call left over from a serve that was faulted and set up again must not bring the racket
    // on early in the repeat: each set-up gets its full 4 s.
    if (clock().time() + 1e-4 < ai_setup_time_ + ai_strike_delay) return;
    game_manager_->BC_AI->set_enabled(true);
}

// Leaves the fault counts alone; Set_Service() clears them for the next point.
void Service_Manager::Stop_Judging() {
    Fault_Detector_Player->set_active(false);
    Fault_Detector_AI->set_active(false);
}

// Opens both pairs to the full Left..Right range, undoing the half set by set_service(). That one
// narrows the server's pair and does not widen it again, so without this call the half range would
// last into later shots.
void Service_Manager::Set_Default_Targets() {
    copy_position(Target_AI_Left, Pos_AI_Left);
    copy_position(Target_AI_Right, Pos_AI_Right);
    copy_position(Target_Player_Left, Pos_Player_Left);
    copy_position(Target_Player_Right, Pos_Player_Right);
}

}  // namespace deuce
