/*
 * Runs the pulse as a two-way ease that update() advances only while the behaviour is enabled.
 * start() finds the widget and rests it, Start_Blink() restarts from Min_Col, and Stop_Blink()
 * restores the resting colour.
 */
#include "effects/colour_pulse.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

void Colour_Pulse::start() {
    // No per-frame step until a pulse starts.
    set_enabled(false);
    graphic_ = find_widget();
    if (!graphic_) {
        log_error("effects", "%s on '%s' has no %s widget to pulse", std::string(class_name()).c_str(),
                  object().path().c_str(), widget_kind());
        return;
    }
    graphic_->color = Col_Blank;
    // A pulse asked for before this first start (by another behaviour's start) is kept, not lost.
    if (Start_On_Start || pulsing_) Start_Blink();
}

void Colour_Pulse::Start_Blink() {
    Dir = 0;
    set_enabled(true);
    // Before start() the lookup is left to it, and pulsing_ makes it call back here; afterwards a
    // missing widget is looked for again.
    if (!graphic_ && started()) graphic_ = find_widget();
    if (graphic_) graphic_->color = Min_Col;
    pulsing_ = true;
}

void Colour_Pulse::Stop_Blink() {
    set_enabled(false);
    pulsing_ = false;
    if (graphic_) graphic_->color = Col_Blank;
}

void Colour_Pulse::update() {
    if (!pulsing_ || !graphic_) return;
    const float t = std::clamp(Speed * delta_time(), 0.0f, 1.0f);
    const Color c = graphic_->color;
    if (Dir == 0) {
        graphic_->color = c + (Max_Col - c) * t;
        // Easing only approaches its goal, so the turn needs a margin: with alphas 0 and 1 it
        // turns at 0.95 and 0.05.
        if (graphic_->color.a >= Max_Col.a - 0.05f) Dir = 1;
    } else {
        graphic_->color = c + (Min_Col - c) * t;
        if (graphic_->color.a <= Min_Col.a + 0.05f) Dir = 0;
    }
}

}  // namespace deuce
