#pragma once
// What a tap at a screen point lands on: the front-most button that can take it, or a widget that
// keeps it from the game, or nothing (the game has it).
//
// A button drawn smaller than a fingertip still takes taps over a fingertip's area: its touch area
// is its rectangle grown about its middle to at least `reach` pixels a side. A tap on no button goes
// to the nearest button whose touch area holds it, among those in front of what the tap is on.
#include <vector>

#include "platform/math.h"
#include "platform/widgets.h"

namespace deuce {

class Button;
struct Ui_Node;

struct Ui_Hit {
    Button* button = nullptr;  // takes the press
    bool blocked = false;      // the interface keeps the press (a button or a panel is in the way)
};

// A rectangle grown about its middle to at least reach on each side (unchanged when larger).
Ui_Rect touch_area(const Ui_Rect& rect, float reach);

// nodes in draw order; the last one drawn is the front-most. reach: screen pixels.
Ui_Hit hit_test(const std::vector<Ui_Node>& nodes, const Vec2& point, float reach = 0.0f);

}  // namespace deuce
