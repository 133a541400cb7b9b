#include "app/hint_tap.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "rally/built_in_player.h"

namespace deuce {

namespace {
// The control's name in the match scene; a scene without it simply has no hint.
constexpr const char* hint_control = "Button_Hint_OK";
// A quarter of a second to read it: by then it is laid out where it shows.
constexpr int reaction_frames = 15;
}  // namespace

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
            return true;
        case Step::Watch:
            break;
    }
    const Object* control = engine.has_scene() ? engine.scene().find(hint_control) : nullptr;
    const Button* button = control ? control->get<Button>() : nullptr;
    const Widget* widget = control ? control->get<Widget>() : nullptr;
    seen_frames_ = button && widget && button->usable() ? seen_frames_ + 1 : 0;
    if (seen_frames_ <= reaction_frames) return false;
    // The finger comes off the racket first, so the tap is a press of its own.
    at_ = widget->screen_rect().center();
    player.release();
    step_ = Step::Down;
    return true;
}

}  // namespace deuce
