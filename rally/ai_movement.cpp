#include "rally/ai_movement.h"

#include "platform/class_info.h"
#include "platform/object.h"

namespace deuce {

void AI_Movement::describe(Describer<AI_Movement>& d) {
    d.field("Racket", &AI_Movement::Racket);
    d.field("Racket_Init_Pos", &AI_Movement::Racket_Init_Pos);
    d.op("Reset_Racket", &AI_Movement::Reset_Racket);
}

void AI_Movement::start() { Reset_Racket(); }

void AI_Movement::Reset_Racket() {
    Racket->set_position(Racket_Init_Pos->position());
    Racket->set_euler(Vec3(0.0f, 90.0f, 0.0f));
}

}  // namespace deuce
