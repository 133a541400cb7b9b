/*
 * Turns a scene's canvases into a flat list of nodes in draw order, parents before their children.
 * A build finds the canvases, or reuses the last walk, sorts them and descends from each one. A
 * node starts as a copy of its parent's, so opacity, tint, group flags and the nearest button flow
 * down, while its rectangle comes from anchors or from the parent's layout group. Adding nodes and
 * adding children call each other, passing the parent as an index into the shared node list.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui/layout.h"

namespace deuce {

namespace {

// Ordering the corners again keeps min below max under a negative scale: origin 100, scale -1 and
// local 0 to 20 give 100 and 80, stored as 80 to 100.
Ui_Rect to_screen(const Vec2& origin, const Vec2& scale, const Ui_Rect& local) {
    const Vec2 a = origin + scale * local.min;
    const Vec2 b = origin + scale * local.max;
    return Ui_Rect{glm::min(a, b), glm::max(a, b)};
}

// The object's first component of one interface kind (each kind is one class and its subclasses).
template <class T>
T* first_of(const Object& object, Component::Ui_Kind kind) {
    for (Component* c : object.components())
        if (c->ui_kind() == kind) return static_cast<T*>(c);
    return nullptr;
}

// Groups, buttons and graphics of the object itself, on top of what it inherits.
void apply_components(Ui_Node& n, Object& object) {
    // Groups get a pass of their own, so a button sees the final alpha and flags even when it
    // comes before the group in the component list.
    for (Component* c : object.components()) {
        if (!c->live()) continue;
        if (c->ui_kind() == Component::Ui_Kind::Canvas_Group) {
            const Canvas_Group* g = static_cast<const Canvas_Group*>(c);
            n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            n.group_interactable = n.group_interactable && g->interactable;
            n.hittable = n.hittable && g->blocks_raycasts;
        }
    }
    n.hittable = n.hittable && n.alpha > 0.0f;
    for (Component* c : object.components()) {
        if (!c->live()) continue;
        if (c->ui_kind() == Component::Ui_Kind::Button) {
            Button* b = static_cast<Button*>(c);
            b->set_group_allows(n.group_interactable && n.alpha > 0.0f);
            const Color look = !b->usable() ? b->disabled_color : (b->pressed() ? b->pressed_color : b->normal_color);
            // Children copy the node after this, so the look also colours everything below the
            // button, and a nested button multiplies its own on top.
            n.tint *= look;
            n.button = b;
            n.is_target = true;
        } else if (c->ui_kind() == Component::Ui_Kind::Graphic) {
            if (static_cast<const Graphic*>(c)->raycast_target) n.is_target = true;
        }
    }
}

bool inner_canvas(const Object& object) {
    const Canvas* c = first_of<Canvas>(object, Component::Ui_Kind::Canvas);
    return c && c->live();
}

// A child a layout group places: shown, with a Widget, not a canvas of its own.
Widget* placed_widget(const Object& object) {
    if (!object.active() || object.pending_destroy() || inner_canvas(object)) return nullptr;
    return first_of<Widget>(object, Component::Ui_Kind::Widget);
}

// Size, pivot and the pivot's place of a rectangle anchored in its parent's.
void place(const Ui_Rect& parent, const Vec2& anchor_min, const Vec2& anchor_max, const Vec2& pivot_in,
           const Vec2& anchored_position, const Vec2& size_delta, Vec2& size, Vec2& pivot, Vec2& pivot_at) {
    // In a parent spanning 0 to 200, anchors 0 and 1 with a size_delta of -20 give a width of 180;
    // both anchors at 0.5 with a size_delta of 40 give 40.
    const Vec2 a_min = parent.min + anchor_min * parent.size();
    const Vec2 a_max = parent.min + anchor_max * parent.size();
    size = (a_max - a_min) + size_delta;
    pivot = pivot_in;
    pivot_at = a_min + (a_max - a_min) * pivot_in + anchored_position;
}

}  // namespace

float Canvas::scale_factor(const Vec2& screen_size) const {
    if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen_size.x <= 0.0f ||
        screen_size.y <= 0.0f)
        return 1.0f;
    // Blending logarithms makes the mix geometric: ratios of 2 and 1 at a match of 0.5 give about
    // 1.41, not 1.5.
    const float log_w = std::log2(screen_size.x / reference_resolution.x);
    const float log_h = std::log2(screen_size.y / reference_resolution.y);
    const float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
    const float blended = std::exp2(log_w + (log_h - log_w) * m);
    if (min_short_side <= 0.0f) return blended;
    // The cap keeps the short side at least min_short_side local units long: 720 pixels with a
    // minimum of 360 hold the factor to 2.
    return std::min(blended, std::min(screen_size.x, screen_size.y) / min_short_side);
}

Ui_Tree::Ui_Tree() {
    canvases_.reserve(16);
    found_.reserve(16);
    nodes_.reserve(1024);
    placed_.reserve(256);
}

void Ui_Tree::build(Scene& scene, const Vec2& screen_size) {
    canvases_.clear();
    nodes_.clear();
    click_sound_ = nullptr;
    // Written as a negation so that a NaN size is turned away too; the node list is then left
    // empty.
    if (!(screen_size.x > 0.0f && screen_size.y > 0.0f)) return;
    upright_ = screen_size.y > screen_size.x;
    const std::uint64_t loads = scene.engine().scene_loads();
    // The found pointers are reused only while scene, change count and load count all match, so
    // whatever find_canvases tests has to show up in one of them.
    if (walked_scene_ != &scene || walked_changes_ != scene.tree_changes() || walked_loads_ != loads) {
        found_.clear();
        found_click_sound_ = nullptr;
        for (Object* root : scene.roots()) find_canvases(*root);
        walked_scene_ = &scene;
        walked_changes_ = scene.tree_changes();
        walked_loads_ = loads;
    }
    // Sorting a copy leaves found_ in scene order, so ties still resolve correctly when a sort
    // order changes without a new walk.
    canvases_.assign(found_.begin(), found_.end());
    click_sound_ = found_click_sound_;
    // Stable by sort order: ties keep scene order (a handful of canvases, so insertion sort).
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        std::size_t j = i;
        while (j > 0 && canvases_[j - 1]->sort_order > c->sort_order) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = c;
    }
    for (Canvas* c : canvases_) add_canvas(*c, screen_size);
}

void Ui_Tree::find_canvases(Object& object) {
    if (!object.active() || object.pending_destroy()) return;
    // The walk goes on below a canvas, so nested ones are listed as well; add_node skips them in
    // their parent's tree.
    if (inner_canvas(object)) found_.push_back(first_of<Canvas>(object, Component::Ui_Kind::Canvas));
    if (!found_click_sound_)
        if (Click_Sound* c = first_of<Click_Sound>(object, Component::Ui_Kind::Click_Sound); c && c->live())
            found_click_sound_ = c;
    for (Object* child : object.children()) find_canvases(*child);
}

void Ui_Tree::add_canvas(Canvas& canvas, const Vec2& screen_size) {
    const float f = canvas.scale_factor(screen_size);
    Ui_Node n;
    n.object = &canvas.object();
    n.origin = Vec2(0.0f);
    n.scale = Vec2(f);
    // Dividing by the factor makes scale times local cover the whole screen: 1080 pixels at factor
    // 2 are 540 units.
    n.local = Ui_Rect{Vec2(0.0f), screen_size / f};
    n.screen = Ui_Rect{Vec2(0.0f), screen_size};
    apply_components(n, *n.object);
    if (Widget* w = first_of<Widget>(*n.object, Component::Ui_Kind::Widget)) w->set_screen_rect(n.screen);
    nodes_.push_back(n);
    add_children(*n.object, static_cast<int>(nodes_.size()) - 1);
}

void Ui_Tree::add_children(Object& object, int parent) {
    const Layout_Group* group = first_of<Layout_Group>(object, Component::Ui_Kind::Layout_Group);
    if (!group || !group->live()) {
        for (Object* child : object.children()) add_node(*child, parent, nullptr);
        return;
    }
    // The group's items sit on a stack: a group inside a child pushes past them and pops back.
    const Ui_Rect area = nodes_[static_cast<std::size_t>(parent)].local;
    // Kept as an index because nested groups can reallocate the stack.
    const std::size_t first = placed_.size();
    for (Object* child : object.children()) {
        const Widget* w = placed_widget(*child);
        if (!w) continue;
        Layout_Item item;
        item.size = (w->anchor_max - w->anchor_min) * area.size() + w->size_delta;
        placed_.push_back(item);
    }
    lay_out(*group, area, placed_.data() + first, placed_.size() - first);
    std::size_t k = first;
    for (Object* child : object.children()) {
        // This must pick the same children in the same order as the loop that pushed the items, or
        // k would hand out another child's rectangle.
        if (!placed_widget(*child)) {
            add_node(*child, parent, nullptr);
            continue;
        }
        const Ui_Rect placed = placed_[k++].placed;  // a copy: the stack may grow under it
        add_node(*child, parent, &placed);
    }
    placed_.resize(first);
}

void Ui_Tree::add_node(Object& object, int parent, const Ui_Rect* placed) {
    if (!object.active() || object.pending_destroy()) return;
    // A canvas inside a canvas is laid out on its own, from the whole screen.
    if (inner_canvas(object)) return;

    // Copied by value, since nodes_ may reallocate as nodes are added.
    const Ui_Node p = nodes_[static_cast<std::size_t>(parent)];
    Ui_Node n = p;
    n.object = &object;
    // Being a target is not inherited, but the button is: a raycast graphic below a button leads
    // to that button.
    n.is_target = false;
    Widget* w = first_of<Widget>(object, Component::Ui_Kind::Widget);
    // Without a Widget the object takes its parent's size, centred on it.
    Vec2 size = p.local.size();
    Vec2 pivot(0.5f);
    Vec2 pivot_at = p.local.center();
    if (w && placed) {
        // Where its layout group put it; the pivot still says where its scale grows from.
        size = placed->size();
        pivot = w->pivot;
        pivot_at = placed->min + size * w->pivot;
    } else if (w) {
        const Upright_Widget* u =
            upright_ ? first_of<Upright_Widget>(object, Component::Ui_Kind::Upright_Widget) : nullptr;
        if (u && u->live()) {
            place(p.local, u->anchor_min, u->anchor_max, u->pivot, u->anchored_position, u->size_delta, size, pivot,
                  pivot_at);
        } else {
            place(p.local, w->anchor_min, w->anchor_max, w->pivot, w->anchored_position, w->size_delta, size, pivot,
                  pivot_at);
        }
    }
    const Vec3& s = object.local_scale();
    // The origin is the pivot's screen position, so scaling leaves the pivot in place.
    n.origin = p.origin + p.scale * pivot_at;
    n.scale = p.scale * Vec2(s.x, s.y);
    // Local units count from the pivot: size 100 with pivot 0.25 spans -25 to 75.
    n.local = Ui_Rect{-pivot * size, (Vec2(1.0f) - pivot) * size};
    n.screen = to_screen(n.origin, n.scale, n.local);
    apply_components(n, object);
    if (w) w->set_screen_rect(n.screen);
    nodes_.push_back(n);
    add_children(object, static_cast<int>(nodes_.size()) - 1);
}

}  // namespace deuce
