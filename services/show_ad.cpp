/*
 * Covers the scene in awake and schedules Disable_Now by name, which lifts the cover.
 */
#include "services/show_ad.h"

#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/object.h"

namespace deuce {

void Show_Ad::describe(Describer<Show_Ad>& d) {
    d.field("black_panel", &Show_Ad::black_panel);
    d.op("Disable_Now", &Show_Ad::Disable_Now);
}

void Show_Ad::awake() {
    if (black_panel) {
        // Being active is not enough: a panel stored at scale zero would stay invisible.
        black_panel->set_local_scale(Vec3(1.0f));
        black_panel->set_active(true);
    }
    invoke("Disable_Now", 0.5f);
}

void Show_Ad::Disable_Now() {
    // Done even without a panel.
    clock().set_time_scale(1.0f);
    if (black_panel) black_panel->set_active(false);
}

}  // namespace deuce
