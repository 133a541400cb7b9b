#include "app/hint_tap.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "rally/built_in_player.h"

namespace deuce {

namespace {
// A quarter of a second to read it: by then it is laid out where it shows.
constexpr int reaction_frames = 15;

Object* find_usable(Object& o, std::string_view name) {
    if (o.name() == name)
        if (const Button* b = o.get<Button>())
            if (b->usable() && o.get<Widget>()) return &o;
    for (Object* child : o.children())
        if (Object* found = find_usable(*child, name)) return found;
    return nullptr;
}
}  // namespace

Object* find_usable_control(const Scene& scene, std::string_view name) {
    for (Object* root : scene.roots())
        if (Object* found = find_usable(*root, name)) return found;
    return nullptr;
}

bool Hint_Tap::before_frame(Engine& engine, Built_In_Player& player) {
    Input& input = engine.input();
    switch (step_) {
        case Step::Down:
            input.inject_pointer(Pointer_Event_Kind::Down, at_);
            step_ = Step::Up;
            return true;
        case Step::Up:
            input.inject_pointer(Pointer_Event_Kind::Up, at_);
            step_ = Step::Watch;
            seen_frames_ = 0;
            seen_ = nullptr;
            return true;
        case Step::Watch:
            break;
    }
    // A scene without these controls simply has nothing to tap.
    const Object* control = nullptr;
    if (engine.has_scene())
        for (const char* name : controls_)
            if ((control = find_usable_control(engine.scene(), name))) break;
    seen_frames_ = control && control == seen_ ? seen_frames_ + 1 : 0;
    seen_ = control;
    if (!control || seen_frames_ < reaction_frames) return false;
    // The finger comes off the racket first, so the tap is a press of its own.
    at_ = control->get<Widget>()->screen_rect().center();
    player.release();
    step_ = Step::Down;
    return true;
}

}  // namespace deuce
