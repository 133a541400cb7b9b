#include "rally/extra_bounce.h"

#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace deuce {

void Extra_Bounce::describe(Describer<Extra_Bounce>& d) { d.field("Bounce_Force", &Extra_Bounce::Bounce_Force); }

void Extra_Bounce::start() { body_ = object().get<Rigid_Body>(); }

void Extra_Bounce::on_collision_enter(Object& other) {
    if (!other.has_tag("Ground")) return;
    // Contacts can arrive before the first start (the ball may land in its first frames).
    if (!body_) body_ = object().get<Rigid_Body>();
    if (body_) body_->add_force(Vec3(0.0f, Bounce_Force, 0.0f));
}

}  // namespace deuce
