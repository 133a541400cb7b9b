/*
 * Places a group's children in lines, either in a fixed number of columns or as many as fit the
 * width. lay_out first gives grid children their cell size, then walks the lines twice with
 * line_from: once to add up the block's height, once to write each item's rectangle. Both walks
 * must see the same sizes, or the lines placed would not be the ones measured.
 */
#include "platform/ui/layout.h"

#include <algorithm>

namespace deuce {

namespace {

// 0 left (or top), 1 centre, 2 right (or bottom).
int column_of(Text_Alignment a) { return static_cast<int>(a) % 3; }
// Alignments are numbered row by row, three to a row: value 5 is column 2, row 1.
int row_of(Text_Alignment a) { return static_cast<int>(a) / 3; }

// A negative free space works too: content that is too large sticks out evenly when centred, and
// at the far side when aligned to the start.
float share(float free_space, int where) { return where == 0 ? 0.0f : (where == 1 ? free_space * 0.5f : free_space); }

struct Line {
    std::size_t end = 0;  // one past its last item
    Vec2 size{0.0f};
};

// The line that starts at items[start]: a fixed count, or as many as fit in the width (at least one).
Line line_from(const Layout_Item* items, std::size_t start, std::size_t count, std::size_t per_line, float gap,
               float width) {
    Line line;
    line.end = start + 1;
    line.size = items[start].size;
    while (line.end < count) {
        const Layout_Item& next = items[line.end];
        // With width 100, gap 10 and items 30 wide, two take 70 and a third would need 110, so it
        // starts the next line. The small tolerance keeps an exact fit from breaking through
        // rounding.
        const bool fits =
            per_line == 0 ? line.size.x + gap + next.size.x <= width + 1e-3f : line.end - start < per_line;
        if (!fits) break;
        line.size.x += gap + next.size.x;
        line.size.y = std::max(line.size.y, next.size.y);
        ++line.end;
    }
    return line;
}

}  // namespace

void lay_out(const Layout_Group& group, const Ui_Rect& area, Layout_Item* items, std::size_t count) {
    if (count == 0) return;
    // Padding is left, bottom, right, top in x, y, z, w, as y points up.
    const Vec2 lo(area.min.x + group.padding.x, area.min.y + group.padding.y);
    const Vec2 hi(area.max.x - group.padding.z, area.max.y - group.padding.w);
    const Vec2 room = glm::max(hi - lo, Vec2(0.0f));
    const Vec2 gap = glm::max(group.spacing, Vec2(0.0f));
    const bool upright = area.size().y > area.size().x;
    const int group_columns = upright && group.upright_columns > 0 ? group.upright_columns : group.columns;
    const int group_rows = upright && group.upright_rows > 0 ? group.upright_rows : group.rows;
    const std::size_t per_line = group_columns > 0 ? static_cast<std::size_t>(group_columns) : 0;

    if (per_line > 0 && group_rows > 0) {
        const float columns = static_cast<float>(group_columns);
        const float rows = static_cast<float>(group_rows);
        // Gaps lie between cells only: 3 columns in 100 with a gap of 10 are (100 - 20) / 3 wide.
        // Children beyond columns times rows add further lines of the same cell size.
        const Vec2 cell((room.x - gap.x * (columns - 1.0f)) / columns, (room.y - gap.y * (rows - 1.0f)) / rows);
        for (std::size_t i = 0; i < count; ++i) items[i].size = glm::max(cell, Vec2(0.0f));
    }

    // The block of lines first, to place it; then each line, from the top.
    float block_height = 0.0f;
    for (std::size_t start = 0; start < count;) {
        const Line line = line_from(items, start, count, per_line, gap.x, room.x);
        block_height += line.size.y + (start > 0 ? gap.y : 0.0f);
        start = line.end;
    }
    float top = hi.y - share(room.y - block_height, row_of(group.alignment));
    for (std::size_t start = 0; start < count;) {
        const Line line = line_from(items, start, count, per_line, gap.x, room.x);
        float x = lo.x + share(room.x - line.size.x, column_of(group.alignment));
        for (std::size_t i = start; i < line.end; ++i) {
            const Vec2 size = items[i].size;
            // top is the line's upper edge and items are centred in its height: top 100, line
            // height 40 and item height 20 give y = 70.
            const float y = top - (line.size.y + size.y) * 0.5f;
            items[i].placed = Ui_Rect{Vec2(x, y), Vec2(x + size.x, y + size.y)};
            x += size.x + gap.x;
        }
        top -= line.size.y + gap.y;
        start = line.end;
    }
}

}  // namespace deuce
