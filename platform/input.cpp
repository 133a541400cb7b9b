#include "platform/input.h"

#include <algorithm>

namespace deuce {

Input::Input() {
    queue_.reserve(64);
    key_queue_.reserve(16);
    keys_released_.reserve(16);
}

bool Input::key_released(int key) const {
    return std::find(keys_released_.begin(), keys_released_.end(), key) != keys_released_.end();
}

void Input::inject_pointer(Pointer_Event_Kind kind, const Vec2& position) {
    queue_.push_back(Pointer_Event{kind, position});
}

void Input::inject_key_release(int key) { key_queue_.push_back(key); }

void Input::begin_frame() {
    // The press the interface took ended last frame (or never began): the game hears nothing of it,
    // and the next press is the game's again.
    if (!held_) captured_ = false;
    went_down_ = false;
    came_up_ = false;
    for (const Pointer_Event& e : queue_) {
        position_ = e.position;
        switch (e.kind) {
            case Pointer_Event_Kind::Down:
                if (!held_) went_down_ = true;
                held_ = true;
                break;
            case Pointer_Event_Kind::Move:
                break;
            case Pointer_Event_Kind::Up:
                if (held_) came_up_ = true;
                held_ = false;
                break;
        }
    }
    queue_.clear();
    keys_released_.swap(key_queue_);
    key_queue_.clear();
}

}  // namespace deuce
