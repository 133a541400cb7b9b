/*
 * Derives a component's liveness from its own switch and its object's state, and tells the
 * component and then the scene when it changes.
 */
#include "platform/component.h"

#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace deuce {

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
std::string_view Component::class_name() const { return info_ ? std::string_view(info_->name) : std::string_view("?"); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refresh_live();
}

void Component::refresh_live() {
    // Before creation finishes, liveness is settled by the scene in one pass.
    if (!created_) return;
    const bool now = enabled_ && object_->active() && !object_->pending_destroy();
    if (now == live_) return;
    // Stored before the callback, so on_live_changed sees the new state and a nested refresh with
    // the same outcome stops above.
    live_ = now;
    on_live_changed(now);
    scene().note_live_change(*this);
}

}  // namespace deuce
