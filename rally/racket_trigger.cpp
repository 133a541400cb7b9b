#include "rally/racket_trigger.h"

#include "game/player_settings.h"
#include "match/game_manager.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/input_script.h"
#include "rally/racket_hit_animation.h"

namespace deuce {

namespace {
constexpr float launch_delay = 0.01f;  // seconds the ball is held before the launch
constexpr float rearm_delay = 1.0f;    // seconds the volume stays off after a strike
constexpr float flick_rearm_delay = 0.5f;
}  // namespace

void Racket_Trigger::describe(Describer<Racket_Trigger>& d) {
    d.field("Force_Direction", &Racket_Trigger::Force_Direction);
    d.field("Force", &Racket_Trigger::Force);
    d.field("Ball", &Racket_Trigger::Ball);
    d.field("IS", &Racket_Trigger::IS);
    d.field("Vibrate_Ms", &Racket_Trigger::Vibrate_Ms);
    d.op("Enable_Horizontal", &Racket_Trigger::Enable_Horizontal);
    d.op("Throw_Now", &Racket_Trigger::Throw_Now);
    d.op("Enable_Collider", &Racket_Trigger::Enable_Collider);
}

void Racket_Trigger::start() { find_partners(); }

void Racket_Trigger::find_partners() {
    BC = object().get<Box_Collider>();
    RHA = object().get<Racket_Hit_Animation>();
    GM = main_camera_component<Game_Manager>(scene());
}

void Racket_Trigger::on_trigger_enter(Object& other) {
    if (!other.has_tag("Ball")) return;
    // The volume can be switched on with the ball inside before this behaviour's first start.
    if (!GM) find_partners();
    if (Sound_Source* hit = object().get<Sound_Source>()) hit->play();
    if (Vibrate_Ms > 0 && setting_on(engine().prefs(), Setting::Vibration, logged_vibration_))
        engine().app().vibrate(Vibrate_Ms);
    GM->ball_struck(Last_Hit::Player);
    RHA->set_enabled(true);
    IS->Check_Force_Direction();
    IS->Reset_Horizontal_Value();
    invoke("Enable_Horizontal", flick_rearm_delay);
    Ball->set_kinematic(true);
    BC->set_enabled(false);
    invoke("Throw_Now", launch_delay);
}

void Racket_Trigger::Enable_Horizontal() { IS->Start_Horizontal_Value(); }

void Racket_Trigger::Throw_Now() {
    Ball->set_kinematic(false);
    Ball->add_impulse(Force * Force_Direction->forward());
    invoke("Enable_Collider", rearm_delay);
}

void Racket_Trigger::Enable_Collider() {
    // After the point the controller arms the volume again at the next serve.
    if (GM->GameStatus == Game_State::Playing) BC->set_enabled(true);
}

}  // namespace deuce
