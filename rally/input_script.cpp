#include "rally/input_script.h"

#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/object.h"

namespace deuce {

void Input_Script::describe(Describer<Input_Script>& d) {
    d.field("Racket", &Input_Script::Racket);
    d.field("Racket_Init_Pos", &Input_Script::Racket_Init_Pos);
    d.op("Reset_Racket", &Input_Script::Reset_Racket);
}

void Input_Script::start() { Reset_Racket(); }

void Input_Script::Reset_Racket() {
    log.add("Reset_Racket", clock().time());
    Racket->set_position(Racket_Init_Pos->position());
    Racket->set_euler(Vec3(0.0f, -90.0f, 0.0f));
}

}  // namespace deuce
