#pragma once
// What a tap at a screen point lands on: the front-most button that can take it, or a widget that
// keeps it from the game, or nothing (the game has it).
#include <vector>

#include "platform/math.h"

namespace deuce {

class Button;
struct Ui_Node;

struct Ui_Hit {
    Button* button = nullptr;  // takes the press
    bool blocked = false;      // the interface keeps the press (a button or a panel is in the way)
};

// nodes in draw order; the last one drawn is the front-most.
Ui_Hit hit_test(const std::vector<Ui_Node>& nodes, const Vec2& point);

}  // namespace deuce
