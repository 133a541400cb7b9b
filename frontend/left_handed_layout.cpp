#include "frontend/left_handed_layout.h"

#include "game/player_settings.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

void Left_Handed_Layout::describe(Describer<Left_Handed_Layout>& d) {
    d.field("Mirrored", &Left_Handed_Layout::Mirrored);
    d.field("Flipped", &Left_Handed_Layout::Flipped);
}

// Before the first layout, so a left-handed player never sees a frame of the other side.
void Left_Handed_Layout::awake() { follow_setting(); }

void Left_Handed_Layout::update() { follow_setting(); }

void Left_Handed_Layout::follow_setting() {
    const bool wanted = setting_on(engine().prefs(), Setting::Left_Handed, logged_);
    if (wanted == applied_) return;
    // Mirroring twice is the identity: each change turns everything once.
    mirror_all();
    applied_ = wanted;
}

namespace {

template <class W>
void mirror(W& w) {
    const float min_x = w.anchor_min.x;
    w.anchor_min.x = 1.0f - w.anchor_max.x;
    w.anchor_max.x = 1.0f - min_x;
    w.pivot.x = 1.0f - w.pivot.x;
    w.anchored_position.x = -w.anchored_position.x;
}

}  // namespace

void Left_Handed_Layout::mirror_all() {
    for (Object* o : Mirrored) {
        if (!o) continue;
        // The upright place too, so the control is on the same side whichever way the phone is held.
        if (Widget* w = o->get<Widget>()) mirror(*w);
        if (Upright_Widget* u = o->get<Upright_Widget>()) mirror(*u);
    }
    for (Object* o : Flipped) {
        if (!o) continue;
        Vec3 s = o->local_scale();
        s.x = -s.x;
        o->set_local_scale(s);
    }
}

}  // namespace deuce
