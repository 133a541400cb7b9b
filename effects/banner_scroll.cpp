/*
 * Two paces meet here: a chain of invokes lowers the target offset in whole steps, while update()
 * closes part of the remaining gap each frame and writes the result to the material. start()
 * zeroes both offsets and arms the chain, and Scroll_Now() re-arms itself.
 */
#include "effects/banner_scroll.h"

#include <algorithm>

#include "platform/class_info.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"

namespace deuce {

void Banner_Scroll::describe(Describer<Banner_Scroll>& d) {
    d.field("Sample_Obj", &Banner_Scroll::Sample_Obj);
    d.field("Sample_Obj_2", &Banner_Scroll::Sample_Obj_2);
    d.field("Speed", &Banner_Scroll::Speed);
    d.op("Scroll_Now", &Banner_Scroll::Scroll_Now);
}

void Banner_Scroll::start() {
    target_offset_ = 0.0f;
    current_offset_ = 0.0f;
    invoke("Scroll_Now", 2.0f);
}

void Banner_Scroll::Scroll_Now() {
    // One whole texture height: a repeating picture ends each slide where it began.
    target_offset_ -= 1.0f;
    invoke("Scroll_Now", 4.0f);
}

void Banner_Scroll::update() {
    // Capped at 1 so a long frame lands on the target, not past it; Speed 1 with a 0.1 s frame
    // closes a tenth of the gap.
    const float t = std::clamp(Speed * delta_time(), 0.0f, 1.0f);
    current_offset_ += (target_offset_ - current_offset_) * t;
    if (!Sample_Obj) return;
    Material& first = Sample_Obj->shared_material();
    first.texture_offset = Vec2(0.0f, current_offset_);
    if (Sample_Obj_2) Sample_Obj_2->shared_material().texture_offset = first.texture_offset;
}

}  // namespace deuce
