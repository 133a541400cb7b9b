#pragma once
// One layout pass over every live canvas: the rectangle, opacity, interactivity and button of
// each active object inside a canvas, in draw order (canvas sort order, then tree order).
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/ui/layout.h"
#include "platform/widgets.h"

namespace deuce {

class Object;
class Scene;

struct Ui_Node {
    Object* object = nullptr;
    // Screen pixels = origin + scale * local units.
    Vec2 origin{0.0f};
    Vec2 scale{1.0f};
    Ui_Rect local;                   // the object's rectangle in its own units
    Ui_Rect screen;                  // the same in screen pixels
    float alpha = 1.0f;              // product of the canvas groups above
    bool group_interactable = true;  // every group above allows buttons
    bool hittable = true;            // every group above blocks raycasts and shows something
    bool is_target = false;          // has a live button or a live graphic that takes raycasts
    Button* button = nullptr;        // the nearest live button at or above, inside this canvas
    Color tint{1.0f};                // the button looks above, multiplied
};

class Ui_Tree {
public:
    Ui_Tree();

    // Lays out every live canvas of the scene for the screen and writes each Widget's rectangle.
    void build(Scene& scene, const Vec2& screen_size);
    const std::vector<Ui_Node>& nodes() const { return nodes_; }
    // The scene's live tap sound as of this build, or null.
    Click_Sound* click_sound() const { return click_sound_; }

private:
    void find_canvases(Object& object);
    void add_canvas(Canvas& canvas, const Vec2& screen_size);
    void add_children(Object& object, int parent);
    // placed: where the parent's layout group put the object, or null to follow its anchors.
    void add_node(Object& object, int parent, const Ui_Rect* placed);

    // The walk for canvases is kept until the scene's tree changes.
    std::vector<Canvas*> found_;
    Click_Sound* found_click_sound_ = nullptr;
    const Scene* walked_scene_ = nullptr;
    std::uint64_t walked_changes_ = 0;
    std::uint64_t walked_loads_ = 0;
    bool upright_ = false;  // the screen of the latest build is taller than wide
    std::vector<Canvas*> canvases_;
    std::vector<Ui_Node> nodes_;
    std::vector<Layout_Item> placed_;
    Click_Sound* click_sound_ = nullptr;  // the items of the layout groups being laid out, innermost last
};

}  // namespace deuce
