#include "match/destroy_fire_sounds.h"

#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace deuce {

void Destroy_Fire_Sounds::describe(Describer<Destroy_Fire_Sounds>& d) { d.op("Hide", &Destroy_Fire_Sounds::Hide); }

void Destroy_Fire_Sounds::start() {
    if (!reused) scene().destroy(object(), lifetime);
}

void Destroy_Fire_Sounds::on_enable() { shown_ = true; }

void Destroy_Fire_Sounds::update() {
    // The first update after it is shown is the frame a new instance would start in.
    if (!shown_) return;
    shown_ = false;
    if (reused) invoke("Hide", lifetime);
}

void Destroy_Fire_Sounds::Hide() { object().set_active(false); }

}  // namespace deuce
