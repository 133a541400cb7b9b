#pragma once
// Turns SDL's events into the engine's pointer and key events; the window loop calls it per event.
//   - touch: the first finger down owns the pointer until it lifts; other fingers are ignored;
//   - mouse: the left button, and motion while it is held;
//   - mouse events SDL makes up from touches are dropped, so a finger never counts twice;
//   - key up: a key release.
// Positions become pixels with the origin at the bottom-left, y up: touch coordinates (0..1) are
// scaled by window_pixels; mouse coordinates are taken as pixels of a window that size (the caller
// scales them if the drawable differs) and name the pixel's centre.
#include "platform/math.h"

union SDL_Event;

namespace deuce {

class Input;

void feed_sdl_event(Input& input, const SDL_Event& e, const Vec2& window_pixels);

// Mouse positions come in window units; the engine's screen is the drawable's pixels, which differ
// on high-density displays (sx, sy: drawable per window unit). Touches are fractions of the window
// and need no change.
SDL_Event to_drawable(const SDL_Event& e, float sx, float sy);

}  // namespace deuce
