/*
 * Each update copies the target's state to the disc: its visibility first, then its ground
 * position, then a scale taken from its height. Moving this object carries the disc, its child,
 * along.
 */
#include "effects/ground_shadow.h"

#include <algorithm>

#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace deuce {

void Ground_Shadow::describe(Describer<Ground_Shadow>& d) {
    d.field("Target", &Ground_Shadow::Target);
    d.field("Disc", &Ground_Shadow::Disc);
    d.field("Ground_Y", &Ground_Shadow::Ground_Y);
    d.field("Fade_Height", &Ground_Shadow::Fade_Height);
    d.field("Min_Scale", &Ground_Shadow::Min_Scale);
}

// Kept before update first shrinks the disc, as later scales are fractions of this one.
void Ground_Shadow::awake() { full_scale_ = Disc->local_scale(); }

void Ground_Shadow::update() {
    const bool showing = Target->active();
    // Only the disc is switched, so this behaviour keeps updating and can show it again.
    if (Disc->active_self() != showing) Disc->set_active(showing);
    if (!showing) return;
    // Where the renderer draws the body this frame, so the shadow never trails a fast ball.
    const Rigid_Body* body = Target->get<Rigid_Body>();
    const Vec3 at = body ? body->render_position() : Target->position();
    object().set_position(Vec3(at.x, Ground_Y, at.z));
    // With the default fields, a target at y 2.01 gives height 0.5 and a scale of 1 - 0.65 * 0.5 =
    // 0.675. The 0.001 floor avoids dividing by zero.
    const float height = std::clamp((at.y - Ground_Y) / std::max(Fade_Height, 0.001f), 0.0f, 1.0f);
    Disc->set_local_scale(full_scale_ * (1.0f + (Min_Scale - 1.0f) * height));
}

}  // namespace deuce
