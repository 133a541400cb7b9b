/*
 * Pulses the video button by easing its scale in update toward a target that a self-renewing timer
 * flips, while VAS's readiness decides whether the button can be pressed.
 */
#include "frontend/video_ad_button_blink.h"

#include <glm/geometric.hpp>

#include "frontend/video_ad_store.h"
#include "platform/class_info.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

void Video_Ad_Button_Blink::describe(Describer<Video_Ad_Button_Blink>& d) {
    d.field("VAS", &Video_Ad_Button_Blink::VAS);
    d.field("Should_Show", &Video_Ad_Button_Blink::Should_Show);
    d.field("Button_Ad", &Video_Ad_Button_Blink::Button_Ad);
    d.field("Max_Scale", &Video_Ad_Button_Blink::Max_Scale);
    d.field("Interval", &Video_Ad_Button_Blink::Interval);
    d.field("Speed", &Video_Ad_Button_Blink::Speed);
    d.op("Change_Target", &Video_Ad_Button_Blink::Change_Target);
}

void Video_Ad_Button_Blink::start() {
    button_ = Button_Ad ? Button_Ad->get<Button>() : nullptr;
    if (!button_) log_error("video", "%s: Button_Ad has no button control", object().path().c_str());
    invoke("Change_Target", Interval);
    target_scale_ = Vec3(1.0f);
    Should_Show = true;
}

void Video_Ad_Button_Blink::Change_Target() {
    // With Max_Scale 1.2 the target alternates 1, 1.2, 1; the tolerance avoids an exact float
    // comparison.
    if (glm::distance(target_scale_, Vec3(1.0f)) < 0.00001f)
        target_scale_ = Vec3(Max_Scale);
    else
        target_scale_ = Vec3(1.0f);
    // Each flip books the next one, so the pulse would stop without this.
    invoke("Change_Target", Interval);
}

void Video_Ad_Button_Blink::update() {
    // The scale stays where it was, even mid-pulse, though the target keeps flipping.
    if (!Should_Show || !VAS || !VAS->IsVideoReady) {
        Disable_Button();
        return;
    }
    Enable_Button();
    // Speed 2 over a 0.02 s frame closes 4% of the remaining gap.
    if (Button_Ad)
        Button_Ad->set_local_scale(lerp_clamped(Button_Ad->local_scale(), target_scale_, Speed * delta_time()));
}

void Video_Ad_Button_Blink::Enable_Button() {
    // Without a button control the scale still pulses.
    if (button_) button_->interactable = true;
}

void Video_Ad_Button_Blink::Disable_Button() {
    if (button_) button_->interactable = false;
}

}  // namespace deuce
