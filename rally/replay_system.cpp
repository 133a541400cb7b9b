#include "rally/replay_system.h"

#include "match/game_manager.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/ai_movement.h"
#include "rally/input_script.h"

namespace deuce {

void Replay_System::describe(Describer<Replay_System>& d) {
    d.field("Ball", &Replay_System::Ball);
    d.field("Racket_AI", &Replay_System::Racket_AI);
    d.field("Racket_Player", &Replay_System::Racket_Player);
    d.field("Frame_Rate", &Replay_System::Frame_Rate);
    d.field("Max_Frames", &Replay_System::Max_Frames);
    d.field("Panel_Replay", &Replay_System::Panel_Replay);
    d.field("InGame_UI", &Replay_System::InGame_UI);
    d.op("Start_Recording_Replay", &Replay_System::Start_Recording_Replay);
    d.op("Stop_Recording_Replay", &Replay_System::Stop_Recording_Replay);
    d.op("Prepare_Replay", &Replay_System::Prepare_Replay);
    d.op("Play_Replay", &Replay_System::Play_Replay);
    d.op("End_Replay", &Replay_System::End_Replay);
}

void Replay_System::start() {
    replayStatus = Replay_Status::NotActive;
    if (Panel_Replay) Panel_Replay->set_active(false);
}

void Replay_System::Start_Recording_Replay() {
    log.add("Start_Recording_Replay", clock().time());
    replayStatus = Replay_Status::Recording;
}

void Replay_System::Stop_Recording_Replay() {
    log.add("Stop_Recording_Replay", clock().time());
    replayStatus = Replay_Status::RecordingStopped;
}

void Replay_System::Prepare_Replay() {
    log.add("Prepare_Replay", clock().time());
    if (Input_Script* is = main_camera_component<Input_Script>(scene())) is->set_enabled(false);
    replayStatus = Replay_Status::ReadyToPlay;
    if (Rigid_Body* body = Ball ? Ball->get<Rigid_Body>() : nullptr) body->set_kinematic(true);
    if (Panel_Replay) Panel_Replay->set_active(true);
    if (InGame_UI) InGame_UI->set_active(false);
}

void Replay_System::Play_Replay() {
    log.add("Play_Replay", clock().time());
    replayStatus = Replay_Status::Playing;
    invoke("End_Replay", 1.0f + static_cast<float>(Max_Frames) / Frame_Rate);
}

void Replay_System::End_Replay() {
    log.add("End_Replay", clock().time());
    if (Input_Script* is = main_camera_component<Input_Script>(scene())) is->set_enabled(false);
    replayStatus = Replay_Status::Recording;
    if (AI_Movement* am = main_camera_component<AI_Movement>(scene())) am->set_enabled(true);
    if (Game_Manager* gm = main_camera_component<Game_Manager>(scene())) gm->Set_Next_Service(true);
    if (Panel_Replay) Panel_Replay->set_active(false);
    if (InGame_UI) InGame_UI->set_active(true);
}

}  // namespace deuce
