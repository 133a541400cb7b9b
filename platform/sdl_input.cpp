/*
 * Filters SDL events down to one pointer and key releases, and passes them to Input with y
 * measured upwards. The finger that owns the pointer is remembered in Input, with a negative id
 * meaning none. When window units and drawable pixels differ, mouse events must go through
 * to_drawable() before feed_sdl_event().
 */
#include "platform/sdl_input.h"

#include <SDL.h>

#include "platform/input.h"

namespace deuce {

// In an 800 by 600 window, a touch at (0.25, 0.25) becomes (200, 450).
static Vec2 touch_pixels(const SDL_TouchFingerEvent& f, const Vec2& window) {
    return Vec2(f.x * window.x, (1.0f - f.y) * window.y);
}

// The half pixel is added before y is flipped: in a window 600 high, row 0 becomes 599.5 and row
// 599 becomes 0.5.
static Vec2 mouse_pixels(int x, int y, const Vec2& window) {
    return Vec2(static_cast<float>(x) + 0.5f, window.y - (static_cast<float>(y) + 0.5f));
}

void feed_sdl_event(Input& input, const SDL_Event& e, const Vec2& window_pixels) {
    switch (e.type) {
        case SDL_FINGERDOWN:
            if (input.pointer_finger() >= 0) return;
            input.set_pointer_finger(static_cast<std::int64_t>(e.tfinger.fingerId));
            input.inject_pointer(Pointer_Event_Kind::Down, touch_pixels(e.tfinger, window_pixels));
            return;
        case SDL_FINGERMOTION:
            if (static_cast<std::int64_t>(e.tfinger.fingerId) != input.pointer_finger()) return;
            input.inject_pointer(Pointer_Event_Kind::Move, touch_pixels(e.tfinger, window_pixels));
            return;
        case SDL_FINGERUP:
            if (static_cast<std::int64_t>(e.tfinger.fingerId) != input.pointer_finger()) return;
            // Frees the pointer so that the next finger down can claim it; fingers already resting
            // on the screen do not take over.
            input.set_pointer_finger(-1);
            input.inject_pointer(Pointer_Event_Kind::Up, touch_pixels(e.tfinger, window_pixels));
            return;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            input.inject_pointer(Pointer_Event_Kind::Down, mouse_pixels(e.button.x, e.button.y, window_pixels));
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            input.inject_pointer(Pointer_Event_Kind::Up, mouse_pixels(e.button.x, e.button.y, window_pixels));
            return;
        case SDL_MOUSEMOTION:
            // Motion events carry a mask of held buttons, so this tests a bit where the button
            // events compare a button number.
            if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.state & SDL_BUTTON_LMASK) == 0) return;
            input.inject_pointer(Pointer_Event_Kind::Move, mouse_pixels(e.motion.x, e.motion.y, window_pixels));
            return;
        case SDL_KEYUP:
            input.inject_key_release(static_cast<int>(e.key.keysym.sym));
            return;
        default:
            return;
    }
}

// Scales a copy and drops fractions: x 101 at a scale of 1.5 becomes 151. Relative motion and
// other event types stay as they came.
SDL_Event to_drawable(const SDL_Event& e, float sx, float sy) {
    SDL_Event out = e;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.button.x = static_cast<Sint32>(static_cast<float>(e.button.x) * sx);
            out.button.y = static_cast<Sint32>(static_cast<float>(e.button.y) * sy);
            break;
        case SDL_MOUSEMOTION:
            out.motion.x = static_cast<Sint32>(static_cast<float>(e.motion.x) * sx);
            out.motion.y = static_cast<Sint32>(static_cast<float>(e.motion.y) * sy);
            break;
        default:
            break;
    }
    return out;
}

}  // namespace deuce
