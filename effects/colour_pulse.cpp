#include "effects/colour_pulse.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

void Colour_Pulse::start() {
    // No per-frame step until a pulse starts.
    set_enabled(false);
    Im = find_widget();
    if (!Im) {
        log_error("effects", "%s on '%s' has no %s widget to pulse", std::string(class_name()).c_str(),
                  object().path().c_str(), widget_kind());
        return;
    }
    Im->color = Col_Blank;
    // A pulse asked for before this first start (by another behaviour's start) is kept, not lost.
    if (Start_On_Start || Activate) Start_Blink();
}

void Colour_Pulse::Start_Blink() {
    Dir = 0;
    set_enabled(true);
    if (!Im && started()) Im = find_widget();
    if (Im) Im->color = Min_Col;
    Activate = true;
}

void Colour_Pulse::Stop_Blink() {
    set_enabled(false);
    Activate = false;
    if (Im) Im->color = Col_Blank;
}

void Colour_Pulse::update() {
    if (!Activate || !Im) return;
    const float t = std::clamp(Speed * delta_time(), 0.0f, 1.0f);
    const Color c = Im->color;
    if (Dir == 0) {
        Im->color = c + (Max_Col - c) * t;
        if (Im->color.a >= Max_Col.a - 0.05f) Dir = 1;
    } else {
        Im->color = c + (Min_Col - c) * t;
        if (Im->color.a <= Min_Col.a + 0.05f) Dir = 0;
    }
}

}  // namespace deuce
