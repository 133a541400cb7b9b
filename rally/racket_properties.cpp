/*
 * Each update turns both aim nodes to face their targets again, so they stay aligned when either
 * moves; all four objects must be set before the first update.
 */
#include "rally/racket_properties.h"

#include "platform/class_info.h"
#include "platform/object.h"

namespace deuce {

void Racket_Properties::describe(Describer<Racket_Properties>& d) {
    d.field("Left_Angle", &Racket_Properties::Left_Angle);
    d.field("Right_Angle", &Racket_Properties::Right_Angle);
    d.field("Left_Target", &Racket_Properties::Left_Target);
    d.field("Right_Target", &Racket_Properties::Right_Target);
}

void Racket_Properties::update() {
    Left_Angle->look_at(Left_Target->position());
    Right_Angle->look_at(Right_Target->position());
}

}  // namespace deuce
