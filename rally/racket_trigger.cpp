/*
 * Carries the flick over to the shot: after a swing it buzzes if allowed, has Input_Script set the
 * direction, and pauses the flick measure.
 */
#include "rally/racket_trigger.h"

#include "game/player_settings.h"
#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/input_script.h"

namespace deuce {

namespace {
constexpr float flick_rearm_delay = 0.5f;  // seconds after a strike before the next flick counts
}  // namespace

void Racket_Trigger::describe(Describer<Racket_Trigger>& d) {
    describe_strike(d);
    d.field("IS", &Racket_Trigger::IS);
    d.field("Vibrate_Ms", &Racket_Trigger::Vibrate_Ms);
    d.op("Enable_Horizontal", &Racket_Trigger::Enable_Horizontal);
}

Racket_Trigger::Racket_Trigger() : Strike_Volume(Last_Hit::Player) {}

void Racket_Trigger::after_swing() {
    if (Vibrate_Ms > 0 && setting_on(engine().prefs(), Setting::Vibration, logged_vibration_))
        engine().app().vibrate(Vibrate_Ms);
    // Reads the flick, so it must come before the reset, which zeroes it.
    IS->Check_Force_Direction();
    IS->Reset_Horizontal_Value();
    // Finger travel during this pause does not steer a shot, though a new press starts the measure
    // at once.
    invoke("Enable_Horizontal", flick_rearm_delay);
}

void Racket_Trigger::Enable_Horizontal() { IS->Start_Horizontal_Value(); }

}  // namespace deuce
