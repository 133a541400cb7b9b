/*
 * Adds a time-scaled step to the object's yaw on each update, after start() has optionally drawn a
 * whole-degree heading.
 */
#include "effects/rotate_object.h"

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace deuce {

void Rotate_Object::describe(Describer<Rotate_Object>& d) {
    d.field("Speed", &Rotate_Object::Speed);
    d.field("RandomOnStart", &Rotate_Object::RandomOnStart);
}

void Rotate_Object::start() {
    if (!RandomOnStart) return;
    const Vec3 e = object().euler();
    object().set_euler(Vec3(e.x, static_cast<float>(engine().random().range_int(0, 360)), e.z));
}

void Rotate_Object::update() {
    // Read afresh each time, so a turn made by other code is carried on from, not overwritten.
    rotation_ = object().euler();
    rotation_.y += Speed * delta_time();
    object().set_euler(rotation_);
}

}  // namespace deuce
