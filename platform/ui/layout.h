#pragma once
// Where a Layout_Group puts its children: one pass over their sizes, in tree order, filling lines
// left to right and lines top to bottom. Units are the group's own (canvas units, y up).
#include <cstddef>

#include "platform/widgets.h"

namespace deuce {

struct Layout_Item {
    Vec2 size{0.0f};  // in: the size the child's Widget asks for (ignored in a grid of cells)
    Ui_Rect placed;   // out: where it goes
};

// items[0 .. count) in the order they are shown.
void lay_out(const Layout_Group& group, const Ui_Rect& area, Layout_Item* items, std::size_t count);

}  // namespace deuce
