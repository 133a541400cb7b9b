#include "platform/ui/hit_test.h"

#include <algorithm>
#include <limits>

#include "platform/ui/ui_tree.h"

namespace deuce {

Ui_Rect touch_area(const Ui_Rect& rect, float reach) {
    Ui_Rect out = rect;
    const Vec2 c = rect.center();
    const Vec2 half(std::max(rect.size().x, reach) * 0.5f, std::max(rect.size().y, reach) * 0.5f);
    if (rect.size().x < reach) {
        out.min.x = c.x - half.x;
        out.max.x = c.x + half.x;
    }
    if (rect.size().y < reach) {
        out.min.y = c.y - half.y;
        out.max.y = c.y + half.y;
    }
    return out;
}

namespace {

float distance_squared(const Ui_Rect& r, const Vec2& p) {
    const float dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
    const float dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
    return dx * dx + dy * dy;
}

}  // namespace

Ui_Hit hit_test(const std::vector<Ui_Node>& nodes, const Vec2& point, float reach) {
    Ui_Hit hit;
    // Front to back: what the point is on.
    std::size_t under = 0;  // nodes from here on are in front of it
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const Ui_Node& n = nodes[i];
        if (!n.is_target || !n.hittable || !n.screen.contains(point)) continue;
        if (n.button) {
            // Graphics on or inside a button are the button; a disabled one lets the tap through.
            if (!n.button->usable()) continue;
            hit.button = n.button;
            hit.blocked = true;
            return hit;
        }
        hit.blocked = true;
        under = i + 1;
        break;
    }
    if (reach <= 0.0f) return hit;
    // Near a small button in front of it: the nearest such button takes the tap.
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = under; i < nodes.size(); ++i) {
        const Ui_Node& n = nodes[i];
        if (!n.is_target || !n.hittable || !n.button || !n.button->usable()) continue;
        if (!touch_area(n.screen, reach).contains(point)) continue;
        const float d = distance_squared(n.screen, point);
        if (d < best) {
            best = d;
            hit.button = n.button;
            hit.blocked = true;
        }
    }
    return hit;
}

}  // namespace deuce
