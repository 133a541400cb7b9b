#include "platform/ui/hit_test.h"

#include "platform/ui/ui_tree.h"

namespace deuce {

Ui_Hit hit_test(const std::vector<Ui_Node>& nodes, const Vec2& point) {
    Ui_Hit hit;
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
        return hit;
    }
    return hit;
}

}  // namespace deuce
