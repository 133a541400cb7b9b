/*
 * Animates the banner in two halves that share notificationStatus: a chain of delayed calls picks
 * the phase, and update moves the height or the text colour for that phase each frame. The two are
 * not tied together: a phase ends when its delay runs out, whether or not the movement has reached
 * its target. Speeds and delays therefore have to be tuned as pairs. Show_Notification enables the
 * behaviour and Disable_System turns it off again.
 */
#include "match/notification_manager.h"

#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

constexpr float instant_delay = 0.1f;  // seconds
constexpr std::size_t text_room = 64;  // the longest banner: a long country name and " WON THE MATCH"

}  // namespace

void Notification_Manager::describe(Describer<Notification_Manager>& d) {
    d.field("Im", &Notification_Manager::Im);
    d.field("T", &Notification_Manager::T);
    d.field("notificationStatus", &Notification_Manager::notificationStatus);
    d.field("Scale_Up_Speed", &Notification_Manager::Scale_Up_Speed);
    d.field("Scale_Down_Speed", &Notification_Manager::Scale_Down_Speed);
    d.field("Fade_In_Speed", &Notification_Manager::Fade_In_Speed);
    d.field("Fade_Out_Speed", &Notification_Manager::Fade_Out_Speed);
    d.field("Delay_Scale_Up", &Notification_Manager::Delay_Scale_Up);
    d.field("Delay_Fade_In", &Notification_Manager::Delay_Fade_In);
    d.field("Delay_Fade_Out", &Notification_Manager::Delay_Fade_Out);
    d.field("Delay_Scale_Down", &Notification_Manager::Delay_Scale_Down);
    d.field("Delay_DeActivate", &Notification_Manager::Delay_DeActivate);
    d.field("C_Trans", &Notification_Manager::C_Trans);
    d.field("C_Opeq", &Notification_Manager::C_Opaque);  // the scene files spell it so
    // These names are the strings handed to invoke below; rename a step in both places or the
    // chain breaks there.
    d.op("Set_Status_Scale_UP", &Notification_Manager::Set_Status_Scale_UP);
    d.op("Set_Status_Scale_Fade_In", &Notification_Manager::Set_Status_Scale_Fade_In);
    d.op("Set_Status_Fade_Out", &Notification_Manager::Set_Status_Fade_Out);
    d.op("Set_Status_Scaling_Down", &Notification_Manager::Set_Status_Scaling_Down);
    d.op("Disable_System", &Notification_Manager::Disable_System);
}

void Notification_Manager::start() {
    if (!Im || !T)
        log_error("match", "Notification_Manager on '%s' has no %s; banners show nothing", object().path().c_str(),
                  !Im ? "banner rectangle (Im)" : "text (T)");
    // Banners are written mid-match; their room is taken now.
    if (T) T->text.reserve(text_room);
    // Starts collapsed and idle, whatever scale, colour or status the scene was saved with.
    Reset_System();
    set_enabled(false);
}

void Notification_Manager::Reset_System() {
    if (T) T->color = C_Trans;
    if (Im) Im->set_local_scale(Vec3(1.0f, 0.0f, 1.0f));
    notificationStatus = Notification_Status::NotActive;
}

void Notification_Manager::Show_Notification(std::string_view S, bool isInstant) {
    // Told before the widgets are touched, so a listener hears of a request even when Im or T is
    // missing.
    if (calls) calls->on_call({"Show_Notification", clock().time(), {0, 0}, 0, S, isInstant});
    // A banner caught halfway through an earlier showing is collapsed first, so the new text does
    // not appear at the old height and opacity.
    Reset_System();
    if (T) T->text.assign(S.data(), S.size());
    notificationStatus = Notification_Status::Ready;
    // Only this first wait depends on isInstant; the later steps keep their usual delays.
    invoke("Set_Status_Scale_UP", isInstant ? instant_delay : Delay_Scale_Up);
    set_enabled(true);
}

void Notification_Manager::Set_Status_Scale_UP() {
    notificationStatus = Notification_Status::ScalingUp;
    invoke("Set_Status_Scale_Fade_In", Delay_Fade_In);
}

// Delay_Fade_Out counts from the start of the fade-in, not from full opacity, so it has to cover
// the fade as well as the time for reading.
void Notification_Manager::Set_Status_Scale_Fade_In() {
    notificationStatus = Notification_Status::FadingIn;
    invoke("Set_Status_Fade_Out", Delay_Fade_Out);
}

void Notification_Manager::Set_Status_Fade_Out() {
    notificationStatus = Notification_Status::FadingOut;
    invoke("Set_Status_Scaling_Down", Delay_Scale_Down);
}

void Notification_Manager::Set_Status_Scaling_Down() {
    notificationStatus = Notification_Status::ScalingDown;
    invoke("Disable_System", Delay_DeActivate);
}

void Notification_Manager::Disable_System() {
    Reset_System();
    set_enabled(false);
}

void Notification_Manager::update() {
    if (!Im || !T) return;
    Vec3 scale = Im->local_scale();
    const float dt = delta_time();
    switch (notificationStatus) {
        case Notification_Status::ScalingUp:
            // Linear: at speed 4 and a 0.02 s frame the height gains 0.08, so growing from 0 to 1
            // takes 13 frames.
            scale.y = step_toward(scale.y, 1.0f, Scale_Up_Speed * dt);
            break;
        case Notification_Status::FadingIn:
            // Blends from the current colour, so the fade slows as it nears the target. At speed 5
            // and a 0.02 s frame the factor is 0.1, and alpha goes 0, 0.1, 0.19.
            T->color = lerp_clamped(T->color, C_Opaque, Fade_In_Speed * dt);
            break;
        case Notification_Status::FadingOut:
            T->color = lerp_clamped(T->color, C_Trans, Fade_Out_Speed * dt);
            break;
        case Notification_Status::ScalingDown:
            scale.y = step_toward(scale.y, 0.0f, Scale_Down_Speed * dt);
            break;
        // Ready holds the collapsed banner still until the first delayed step arrives.
        case Notification_Status::Ready:
        case Notification_Status::NotActive:
            break;
    }
    Im->set_local_scale(scale);
}

}  // namespace deuce
