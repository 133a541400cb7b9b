#include "rally/strike_volume.h"

#include "match/match_controller.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/racket_hit_animation.h"

namespace deuce {

namespace {
constexpr float launch_delay = 0.01f;  // seconds the ball is held before the launch
constexpr float rearm_delay = 1.0f;    // seconds the volume stays off after a strike
}  // namespace

void Strike_Volume::start() { find_partners(); }

void Strike_Volume::find_partners() {
    collider_ = object().get<Box_Collider>();
    swing_ = object().get<Racket_Hit_Animation>();
    controller_ = match_controller(scene());
}

void Strike_Volume::on_trigger_enter(Object& other) {
    if (!other.has_tag("Ball")) return;
    // The volume can be switched on with the ball inside before this behaviour's first start.
    if (!controller_) find_partners();
    if (Sound_Source* hit = object().get<Sound_Source>()) hit->play();
    aim(*controller_);
    controller_->ball_struck(side_);
    swing_->set_enabled(true);
    after_swing();
    Ball->set_kinematic(true);
    collider_->set_enabled(false);
    invoke("Throw_Now", launch_delay);
}

void Strike_Volume::Throw_Now() {
    Ball->set_kinematic(false);
    Ball->add_impulse(Force * Force_Direction->forward());
    invoke("Enable_Collider", rearm_delay);
}

void Strike_Volume::Enable_Collider() {
    // After the point the controller arms the volume again at the next serve.
    if (controller_->state().GameStatus == Game_State::Playing) collider_->set_enabled(true);
}

}  // namespace deuce
