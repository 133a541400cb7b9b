/*
 * Plays one timed swing when the component is enabled: on_enable schedules the turn back and the
 * switch-off, and update() turns the object's local x toward the end angle or back to 0.
 */
#include "rally/racket_hit_animation.h"

#include "platform/class_info.h"
#include "platform/math.h"
#include "platform/object.h"

namespace deuce {

void Racket_Hit_Animation::describe(Describer<Racket_Hit_Animation>& d) {
    d.field("Speed", &Racket_Hit_Animation::Speed);
    d.field("Target_Angle", &Racket_Hit_Animation::Target_Angle);
    d.op("Change_Dir", &Racket_Hit_Animation::Change_Dir);
    d.op("Deactivate", &Racket_Hit_Animation::Deactivate);
}

void Racket_Hit_Animation::awake() {
    direction_ = 0;
    set_enabled(false);
}

void Racket_Hit_Animation::on_enable() {
    direction_ = 0;
    swinging_ = true;
    invoke("Change_Dir", 0.2f);
    // The way back gets 0.3 s against 0.2 s out, so at a steady speed it has time to reach 0.
    // Reaching 20 degrees in 0.2 s takes a Speed of 100.
    invoke("Deactivate", 0.5f);
}

void Racket_Hit_Animation::start() {
    if (!swinging_) set_enabled(false);
}

void Racket_Hit_Animation::Change_Dir() { direction_ = 1; }

void Racket_Hit_Animation::Deactivate() {
    swinging_ = false;
    set_enabled(false);
}

void Racket_Hit_Animation::update() {
    const Vec3 e = object().local_euler();
    const float target = direction_ == 0 ? Target_Angle : 0.0f;
    object().set_local_euler(Vec3(step_toward_angle(e.x, target, Speed * delta_time()), e.y, e.z));
}

}  // namespace deuce
