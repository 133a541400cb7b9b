#include "rally/set_vertical_power.h"

#include "platform/class_info.h"
#include "platform/math.h"
#include "platform/object.h"

namespace deuce {

namespace {
// Pitch at Racket_Max_Pos, degrees; fixed by design, not taken from the authored pitch.
constexpr float pitch_at_max = -5.52f;
}  // namespace

void Set_Vertical_Power::describe(Describer<Set_Vertical_Power>& d) {
    d.field("Racket", &Set_Vertical_Power::Racket);
    d.field("Power_Vector", &Set_Vertical_Power::Power_Vector);
    d.field("Racket_Max_Pos", &Set_Vertical_Power::Racket_Max_Pos);
}

void Set_Vertical_Power::start() {
    Racket_Min_Pos = Racket->local_position().x;
    Racket_Distance = Racket_Max_Pos - Racket_Min_Pos;
    const float a = Power_Vector->local_euler().x;
    Max_Angle = a > 180.0f ? a - 360.0f : a;
    // The scene must keep Racket_Max_Pos away from the start position (no clamp, no guard).
    Vertical_Factor = Max_Angle / Racket_Distance;
}

void Set_Vertical_Power::update() {
    const Vec3 e = Power_Vector->local_euler();
    const float pitch = pitch_at_max - (Racket->local_position().x - Racket_Max_Pos) * Vertical_Factor;
    Power_Vector->set_local_euler(Vec3(pitch, e.y, e.z));
}

}  // namespace deuce
