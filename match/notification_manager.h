#pragma once
// The banner in the middle of the screen. Each request runs a fixed five-step animation chained by
// delayed calls: wait, grow the banner's height from 0 to 1, fade the text in, fade it out, shrink
// the banner, then reset and go idle (behaviour disabled). A new request does not cancel the steps
// still pending from an earlier one, so an earlier chain can cut a later showing short.
#include <string_view>

#include "match/call_observer.h"
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Object;
class Text;

enum class Notification_Status : int {
    Ready = 0,        // requested; waiting to grow
    ScalingUp = 1,    // the banner grows, the text stays transparent
    FadingIn = 2,     // the text fades in
    FadingOut = 3,    // the text fades out
    ScalingDown = 4,  // the banner shrinks
    NotActive = 5,    // idle: collapsed, transparent, behaviour disabled
};

class Notification_Manager : public Behaviour {
public:
    static void describe(Describer<Notification_Manager>& d);

    Object* Im = nullptr;  // the banner's rectangle; its local Y scale is animated (0 collapsed, 1 full)
    Text* T = nullptr;     // the banner's text; its colour is animated
    Notification_Status notificationStatus = Notification_Status::NotActive;
    float Scale_Up_Speed = 0.0f;    // Y scale per second
    float Scale_Down_Speed = 0.0f;  // Y scale per second
    float Fade_In_Speed = 0.0f;     // blend factor per second toward C_Opaque
    float Fade_Out_Speed = 0.0f;    // blend factor per second toward C_Trans
    // Seconds: request -> growth (not for an instant request, which waits 0.1 s), growth -> fade-in,
    // fade-in -> fade-out, fade-out -> shrinking, shrinking -> reset.
    float Delay_Scale_Up = 0.0f;
    float Delay_Fade_In = 0.0f;
    float Delay_Fade_Out = 0.0f;
    float Delay_Scale_Down = 0.0f;
    float Delay_DeActivate = 0.0f;
    Color C_Trans{1.0f, 1.0f, 1.0f, 0.0f};
    Color C_Opaque{1.0f, 1.0f, 1.0f, 1.0f};

    // Starts showing S; "FAULT" is the only instant one.
    void Show_Notification(std::string_view S, bool isInstant = false);

    // When set, told of every request with its text, flag and game time (tests listen here).
    Call_Observer* calls = nullptr;

protected:
    void start() override;
    void update() override;

private:
    void Reset_System();
    // Delayed calls, each scheduling the next.
    void Set_Status_Scale_UP();
    void Set_Status_Scale_Fade_In();
    void Set_Status_Fade_Out();
    void Set_Status_Scaling_Down();
    void Disable_System();
};

}  // namespace deuce
