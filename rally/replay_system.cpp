/*
 * Records play into eight parallel arrays used as one ring, and plays them back on the live
 * objects. Store_Replay_Data writes at last_index_ and schedules itself again while recording;
 * Prepare_Replay puts current_index_ on the first slot to show and loads it. Play_Replay then
 * starts Play_Replay_Now, which reschedules itself sample by sample while update() moves the ball
 * and rackets toward the loaded targets. The end of playback starts the next recording and asks
 * for the next service. start() has to run first to size the ring, and Prepare_Replay has to come
 * before Play_Replay.
 */
#include "rally/replay_system.h"

#include <initializer_list>

#include "game/main_camera.h"
#include "game/player_settings.h"
#include "match/match_controller.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/trail.h"
#include "rally/ai_movement.h"
#include "rally/input_script.h"

namespace deuce {

void Replay_System::describe(Describer<Replay_System>& d) {
    d.field("Ball", &Replay_System::Ball);
    d.field("Racket_AI", &Replay_System::Racket_AI);
    d.field("Racket_Player", &Replay_System::Racket_Player);
    d.field("Frame_Rate", &Replay_System::Frame_Rate);
    d.field("Max_Frames", &Replay_System::Max_Frames);
    d.field("Delta_Multiplayer", &Replay_System::Delta_Multiplayer);
    d.field("Panel_Replay", &Replay_System::Panel_Replay);
    d.field("InGame_UI", &Replay_System::InGame_UI);
    d.op("Start_Recording_Replay", &Replay_System::Start_Recording_Replay);
    d.op("Stop_Recording_Replay", &Replay_System::Stop_Recording_Replay);
    d.op("Prepare_Replay", &Replay_System::Prepare_Replay);
    d.op("Play_Replay", &Replay_System::Play_Replay);
    d.op("Skip_Replay", &Replay_System::Skip_Replay);
    d.op("Store_Replay_Data", &Replay_System::Store_Replay_Data);
    d.op("Play_Replay_Now", &Replay_System::Play_Replay_Now);
}

Replay_System::Replay_System() = default;

void Replay_System::start() {
    // The ring is allocated here once; sampling and playback overwrite it in place.
    for (std::vector<float>* list :
         {&ball_pos_x_, &ball_pos_y_, &ball_pos_z_, &racket_player_pos_x_, &racket_player_pos_z_,
          &racket_player_rotation_z_, &racket_ai_pos_x_, &racket_ai_rotation_z_}) {
        list->clear();
        list->assign(static_cast<std::size_t>(Max_Frames), 0.0f);
    }
    input_ = main_camera_component<Input_Script>(scene());
    ai_movement_ = main_camera_component<AI_Movement>(scene());
    match_ = match_controller(scene());
    replayStatus = Replay_Status::NotActive;
    // Worked out once, so a later change of time scale does not alter it. At time scale 1 and 30
    // samples per second it is about 0.033 s; Frame_Rate must be above zero.
    frame_delay_ = clock().time_scale() / Frame_Rate;
    Panel_Replay->set_active(false);
}

void Replay_System::Start_Recording_Replay() {
    replaySkipped = false;
    last_index_ = 0;
    replayStatus = Replay_Status::Recording;
    Store_Replay_Data();
}

void Replay_System::Stop_Recording_Replay() { replayStatus = Replay_Status::RecordingStopped; }

// Only a flag: the next due Play_Replay_Now acts on it, so a skip waits up to one frame_delay_, or
// up to the opening second of Play_Replay.
void Replay_System::Skip_Replay() { replaySkipped = true; }

void Replay_System::Store_Replay_Data() {
    const std::size_t k = static_cast<std::size_t>(last_index_);
    const Vec3 ball = Ball->position();
    const Vec3 player = Racket_Player->position();
    const Vec3 ai = Racket_AI->position();
    ball_pos_x_[k] = ball.x;
    ball_pos_y_[k] = ball.y;
    ball_pos_z_[k] = ball.z;
    racket_player_pos_x_[k] = player.x;
    racket_player_pos_z_[k] = player.z;
    // The arrays named rotation_z hold Euler x, the tilt that Input_Script gives the racket;
    // playback writes it back to x.
    racket_player_rotation_z_[k] = Racket_Player->euler().x;
    // The opponent's z is not sampled; playback leaves it as it stands.
    racket_ai_pos_x_[k] = ai.x;
    racket_ai_rotation_z_[k] = Racket_AI->euler().x;
    ++last_index_;
    // After the wrap last_index_ is the next slot to write, which in a full ring holds the oldest
    // sample.
    if (last_index_ > Max_Frames - 1) last_index_ = 0;
    // A stop takes effect here: this sample is stored, no further one is scheduled.
    if (replayStatus == Replay_Status::Recording) invoke("Store_Replay_Data", frame_delay_);
}

void Replay_System::load_targets(int slot) {
    const std::size_t k = static_cast<std::size_t>(slot);
    target_ball_pos_x_ = ball_pos_x_[k];
    target_ball_pos_y_ = ball_pos_y_[k];
    target_ball_pos_z_ = ball_pos_z_[k];
    target_racket_player_pos_x_ = racket_player_pos_x_[k];
    target_racket_player_pos_z_ = racket_player_pos_z_[k];
    target_racket_player_rotation_z_ = racket_player_rotation_z_[k];
    target_racket_ai_pos_x_ = racket_ai_pos_x_[k];
    target_racket_ai_rotation_z_ = racket_ai_rotation_z_[k];
}

Rigid_Body* Replay_System::ball_body() { return Ball->get<Rigid_Body>(); }

void Replay_System::hold_ball() {
    if (Rigid_Body* body = ball_body()) body->set_kinematic(true);
}

void Replay_System::move_ball(const Vec3& position) {
    if (Rigid_Body* body = ball_body())
        body->teleport(position);
    else
        Ball->set_position(position);
}

void Replay_System::set_trail(bool on) {
    if (Trail* trail = Ball->get<Trail>()) trail->set_enabled(on);
}

bool Replay_System::replays_off() { return !setting_on(engine().prefs(), Setting::Replays, logged_replays_); }

void Replay_System::Prepare_Replay() {
    if (input_) input_->set_enabled(false);
    replayStatus = Replay_Status::ReadyToPlay;
    // The ball is about to jump to its first recorded place; a live trail would draw that jump.
    set_trail(false);
    hold_ball();
    // In a full ring of 5 slots with last_index_ at 2, playback shows slots 3, 4, 0 and 1, in the
    // order they were recorded. The fifth call of Play_Replay_Now loads slot 2 but ends the replay
    // before update() can use it.
    current_index_ = last_index_ + 1;
    if (current_index_ > Max_Frames - 1) current_index_ = 0;
    load_targets(current_index_);
    // With replays off the court is set up all the same, but nothing is shown of it.
    if (replays_off()) return;
    Panel_Replay->set_active(true);
    InGame_UI->set_active(false);
}

void Replay_System::clear_court() {
    Racket_AI->set_active(false);
    Racket_Player->set_active(false);
    Ball->set_active(false);
}

void Replay_System::Play_Replay() {
    showing_frame_ = 0;
    // Replays off: as if SKIP were tapped the moment it began, so the next serve follows now.
    if (replays_off()) {
        replaySkipped = true;
        replayStatus = Replay_Status::Playing;
        // Called directly, so the ending has run and recording is on again before this returns.
        Play_Replay_Now();
        return;
    }
    // For this second the targets are still the ones Prepare_Replay loaded, so the scene rests on
    // the first sample.
    invoke("Play_Replay_Now", 1.0f);
    replayStatus = Replay_Status::Playing;
    set_trail(true);
}

void Replay_System::Play_Replay_Now() {
    load_targets(current_index_);
    ++current_index_;
    if (current_index_ > Max_Frames - 1) current_index_ = 0;
    ++showing_frame_;
    if (showing_frame_ != Max_Frames && !replaySkipped) {
        invoke("Play_Replay_Now", frame_delay_);
        return;
    }
    // The player's input stays off here, while the AI comes back on below.
    if (input_) input_->set_enabled(false);
    // A flag left set could end the next replay at its first step.
    replaySkipped = false;
    last_index_ = 0;
    replayStatus = Replay_Status::Recording;
    Store_Replay_Data();
    if (ai_movement_) ai_movement_->set_enabled(true);
    if (match_) match_->Set_Next_Service(true);
    set_trail(false);
    Panel_Replay->set_active(false);
    InGame_UI->set_active(true);
}

// slot must lie in 0 to Max_Frames - 1, and out must have room for eight floats.
void Replay_System::sample(int slot, float out[8]) const {
    const std::size_t k = static_cast<std::size_t>(slot);
    out[0] = ball_pos_x_[k];
    out[1] = ball_pos_y_[k];
    out[2] = ball_pos_z_[k];
    out[3] = racket_player_pos_x_[k];
    out[4] = racket_player_pos_z_[k];
    out[5] = racket_player_rotation_z_[k];
    out[6] = racket_ai_pos_x_[k];
    out[7] = racket_ai_rotation_z_[k];
}

void Replay_System::update() {
    // Positions are set outright here, so playback starts exactly on the first sample rather than
    // gliding to it.
    if (replayStatus == Replay_Status::ReadyToPlay) {
        const Vec3 p = Racket_Player->position();
        Racket_Player->set_position(Vec3(target_racket_player_pos_x_, p.y, target_racket_player_pos_z_));
        const Vec3 pe = Racket_Player->euler();
        Racket_Player->set_euler(Vec3(target_racket_player_rotation_z_, pe.y, pe.z));
        const Vec3 a = Racket_AI->position();
        Racket_AI->set_position(Vec3(target_racket_ai_pos_x_, a.y, a.z));
        const Vec3 ae = Racket_AI->euler();
        Racket_AI->set_euler(Vec3(target_racket_ai_rotation_z_, ae.y, ae.z));
        move_ball(Vec3(target_ball_pos_x_, target_ball_pos_y_, target_ball_pos_z_));
        return;
    }
    if (replayStatus != Replay_Status::Playing) return;
    // Repeated each frame, so a control enabled in the meantime does not keep moving a racket
    // against the replay.
    if (input_) input_->set_enabled(false);
    if (ai_movement_) ai_movement_->set_enabled(false);
    hold_ball();
    // One limit serves both units per axis and degrees. With Delta_Multiplayer 50 and a 0.02 s
    // frame it is 1 unit or 1 degree; an object that needs more falls behind the samples.
    const float step = Delta_Multiplayer * delta_time();
    const Vec3 p = Racket_Player->position();
    Racket_Player->set_position(Vec3(step_toward(p.x, target_racket_player_pos_x_, step), p.y,
                                     step_toward(p.z, target_racket_player_pos_z_, step)));
    const Vec3 a = Racket_AI->position();
    Racket_AI->set_position(Vec3(step_toward(a.x, target_racket_ai_pos_x_, step), a.y, a.z));
    const Vec3 pe = Racket_Player->euler();
    Racket_Player->set_euler(Vec3(step_toward_angle(pe.x, target_racket_player_rotation_z_, step), pe.y, pe.z));
    const Vec3 ae = Racket_AI->euler();
    Racket_AI->set_euler(Vec3(step_toward_angle(ae.x, target_racket_ai_rotation_z_, step), ae.y, ae.z));
    const Vec3 b = Ball->position();
    move_ball(Vec3(step_toward(b.x, target_ball_pos_x_, step), step_toward(b.y, target_ball_pos_y_, step),
                   step_toward(b.z, target_ball_pos_z_, step)));
}

}  // namespace deuce
