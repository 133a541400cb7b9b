/*
 * Draws progress by moving a widget's right anchor from 0 to 1, restarting on enable.
 */
#include "frontend/loading_bar.h"

#include <algorithm>

#include "platform/class_info.h"
#include "platform/widgets.h"

namespace deuce {

void Loading_Bar::describe(Describer<Loading_Bar>& d) {
    d.field("Fill", &Loading_Bar::Fill);
    d.field("Duration", &Loading_Bar::Duration);
}

void Loading_Bar::on_enable() {
    progress_ = 0.0f;
    show();
}

void Loading_Bar::update() {
    // With Duration 0.2, a 0.05 s frame adds a quarter; a zero Duration shows full without
    // dividing.
    progress_ = Duration > 0.0f ? std::min(1.0f, progress_ + delta_time() / Duration) : 1.0f;
    show();
}

void Loading_Bar::show() {
    if (!Fill) return;
    Fill->anchor_min.x = 0.0f;
    Fill->anchor_max.x = progress_;
}

}  // namespace deuce
