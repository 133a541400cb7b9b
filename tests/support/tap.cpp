#include "support/tap.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace deuce {

bool tap_widget(Engine& engine, std::string_view path, const std::function<void()>& step) {
    Object* o = engine.scene().find_path(path);
    const Widget* w = o ? o->get<Widget>() : nullptr;
    // Shown since the last layout (by code, not by a tap): one frame lays it out, as on screen.
    if (w && o->active() && w->screen_rect().size().x <= 0.0f) step();
    if (!w || !o->active() || w->screen_rect().size().x <= 0.0f) {
        ADD_FAILURE() << "no live, laid-out widget at '" << path << "' to tap";
        return false;
    }
    const Vec2 at = w->screen_rect().center();
    engine.input().inject_pointer(Pointer_Event_Kind::Down, at);
    step();
    engine.input().inject_pointer(Pointer_Event_Kind::Up, at);
    step();
    step();
    return true;
}

}  // namespace deuce
