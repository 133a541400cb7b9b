#pragma once
// The primary pointer (the first finger of a touch screen, or the left mouse button) and keyboard
// releases. Events can be injected: tests and the built-in player drive this same path a finger does.
//
// Screen positions are pixels with the origin at the bottom-left corner, y up.
// A press that lands on an enabled button belongs to the interface: until it is released the game's
// pointer queries report nothing, so a tap on a widget never also drives the racket.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace deuce {

enum class Pointer_Event_Kind : std::uint8_t { Down, Move, Up };

struct Pointer_Event {
    Pointer_Event_Kind kind;
    Vec2 position;  // pixels, origin bottom-left
};

class Input {
public:
    Input();

    // --- what the game reads this frame ---
    bool pointer_went_down() const { return went_down_ && !captured_; }
    bool pointer_held() const { return held_ && !captured_; }
    bool pointer_came_up() const { return came_up_ && !captured_; }
    Vec2 pointer_position() const { return position_; }
    // Keys are SDL keycodes (SDLK_ESCAPE, ...); also usable with plain characters ('p').
    bool key_released(int key) const;

    // --- what the interface reads this frame (ignores the capture) ---
    bool raw_went_down() const { return went_down_; }
    bool raw_came_up() const { return came_up_; }
    bool raw_held() const { return held_; }
    // The interface claims the current press; released at the first frame that starts with the
    // pointer up (so a tap that went down and up within one frame is released next frame too).
    void capture_for_interface() { captured_ = true; }
    bool captured_by_interface() const { return captured_; }

    // --- feeding it ---
    // Queued until the next begin_frame(); the window and the built-in player both use these.
    void inject_pointer(Pointer_Event_Kind kind, const Vec2& position);
    void inject_key_release(int key);
    // Applies the events queued since the last frame (called by the engine at the start of a frame).
    void begin_frame();
    // The touch finger that holds the primary pointer, -1 while none; kept here for the SDL feed.
    std::int64_t pointer_finger() const { return pointer_finger_; }
    void set_pointer_finger(std::int64_t finger) { pointer_finger_ = finger; }

private:
    std::vector<Pointer_Event> queue_;
    std::vector<int> key_queue_;
    std::vector<int> keys_released_;
    Vec2 position_{0.0f};
    bool went_down_ = false;
    bool came_up_ = false;
    bool held_ = false;
    bool captured_ = false;
    std::int64_t pointer_finger_ = -1;
};

}  // namespace deuce
