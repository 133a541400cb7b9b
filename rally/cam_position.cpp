#include "rally/cam_position.h"

#include "game/player_settings.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"

namespace deuce {

namespace {
constexpr float yaw_per_unit = 1.3f;  // degrees of yaw per unit of the racket's local z
}

void Cam_Position::describe(Describer<Cam_Position>& d) {
    d.field("Racket", &Cam_Position::Racket);
    d.field("Speed", &Cam_Position::Speed);
}

void Cam_Position::update() {
    // Reduced motion: the view stays square to the court instead of swaying with the racket.
    const bool still = setting_on(engine().prefs(), Setting::Reduced_Motion, logged_motion_);
    Target_Z = still ? 0.0f : yaw_per_unit * Racket->local_position().z;
    const Vec3 e = object().euler();
    const float d = delta_angle(e.y, Target_Z);
    float t = Speed * delta_time();
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    object().set_euler(Vec3(e.x, e.y + d * t, e.z));
}

}  // namespace deuce
