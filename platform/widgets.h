#pragma once
// Interface widgets, drawn over the 3D scene by the interface layer (platform/ui_system.h).
//
//   Canvas        the root of a screen-space overlay: its subtree is laid out in canvas units and
//                 scaled to the screen from a reference resolution ("scale with screen size",
//                 blending the width and height ratios by match_width_or_height).
//   Widget        a rectangle inside its parent's rectangle: anchors (0..1 of the parent), pivot,
//                 anchored position and size delta. The object's local scale scales it (and
//                 everything inside it) about its pivot; rotation is not used. An object without a
//                 Widget inside a canvas fills its parent's rectangle.
//   Upright_Widget beside a Widget: the rectangle it takes instead on a screen taller than wide
//                 (not inside a Layout_Group, which places its children itself).
//   Text, Image_Widget ("Image"), Raw_Image
//                 graphics drawn in the object's rectangle, tinted by their colour.
//   Button        a tap target: a press on it is taken from the game, and on_click runs when the
//                 pointer comes up over the same button.
//   Canvas_Group  opacity and interactivity for its whole subtree.
//   Click_Sound   on an object with a Sound_Source, anywhere in the scene: that source plays each
//                 time a button of the scene clicks, so every control answers a tap with a sound
//                 as well as its pressed look.
//   Layout_Group  places its active children (those with a Widget) in lines, one after another,
//                 in place of their anchors and positions, so a hidden child leaves no hole: the
//                 others close up. Each child keeps the size its Widget gives it, or, in a grid of
//                 fixed columns and rows, takes one cell of the group's rectangle; a grid may have
//                 other columns and rows for a rectangle taller than wide.
//
// Draw order: canvases by sort order (ties in scene order), then tree order; children draw over
// their parent and later siblings over earlier ones. Taps go to the front-most thing under them.
//
// In a scene file (vectors are "x y", colours "r g b [a]" or "#rrggbb[aa]"):
//   <object name="Canvas_Pause">
//     <Canvas reference_resolution="1280 720" match_width_or_height="0.5" sort_order="1"/>
//     <Canvas_Group alpha="1" interactable="true" blocks_raycasts="true"/>
//     <object name="Button_Resume">
//       <Widget anchor="0.5 0.5" pivot="0.5 0.5" anchored_position="0 -100" size_delta="320 96"/>
//       <Image picture="ui/button.png" color="#ffffff" slice_border="12 12 12 12"/>
//       <Button on_click="Main Camera:UI_Manager.OnResume"/>
//       <object name="Label">
//         <Widget anchor_min="0 0" anchor_max="1 1" size_delta="0 0"/>
//         <Text text="RESUME" font="fonts/DejaVuSans-Bold.ttf" font_size="40" alignment="middle_center"/>
//       </object>
//     </object>
//   </object>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Load_Context;
struct Image;

// Screen pixels, origin bottom-left.
struct Ui_Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

enum class Canvas_Render_Mode : std::uint8_t {
    Screen_Space_Overlay = 0,  // drawn over everything, sized to the screen
};

class Canvas : public Component {
public:
    static void describe(Describer<Canvas>& d);
    Canvas() : Component(Ui_Kind::Canvas) {}

    Vec2 reference_resolution{1280.0f, 720.0f};  // canvas units the layout is authored for
    float match_width_or_height = 0.5f;          // 0 follows the width ratio, 1 the height ratio
    // At least this many canvas units along the screen's shorter side (0: no floor), so a layout
    // authored to fit that square fits a tall phone too; the scale only ever comes down for it.
    float min_short_side = 0.0f;
    int sort_order = 0;  // higher draws in front
    Canvas_Render_Mode render_mode = Canvas_Render_Mode::Screen_Space_Overlay;

    // Screen pixels per canvas unit.
    float scale_factor(const Vec2& screen_size) const;
};

class Widget : public Component {
public:
    static void describe(Describer<Widget>& d);
    Widget() : Component(Ui_Kind::Widget) {}

    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchored_position{0.0f};  // canvas units from the anchors' reference point to the pivot
    Vec2 size_delta{100.0f};       // canvas units added to the span between the anchors

    // Where the latest layout put it (screen pixels); empty until it was laid out in a live canvas.
    const Ui_Rect& screen_rect() const { return screen_rect_; }

    // --- engine side ---
    void set_screen_rect(const Ui_Rect& r) { screen_rect_ = r; }

private:
    Ui_Rect screen_rect_;
};

// On an object with a Widget: where it goes instead while the screen is taller than wide (a phone
// held upright), so one scene can lay a screen out for both ways of holding it. The same fields.
class Upright_Widget : public Component {
public:
    static void describe(Describer<Upright_Widget>& d);
    Upright_Widget() : Component(Ui_Kind::Upright_Widget) {}

    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchored_position{0.0f};
    Vec2 size_delta{100.0f};
};

// What Text, Image_Widget and Raw_Image share.
class Graphic : public Component {
public:
    Graphic() : Component(Ui_Kind::Graphic) {}
    Color color{1.0f};
    // Hit by taps: over a button it belongs to that button, elsewhere it keeps taps from the game
    // and from what lies behind it.
    bool raycast_target = true;
};

enum class Text_Alignment : std::uint8_t {
    Upper_Left = 0,
    Upper_Center = 1,
    Upper_Right = 2,
    Middle_Left = 3,
    Middle_Center = 4,
    Middle_Right = 5,
    Lower_Left = 6,
    Lower_Center = 7,
    Lower_Right = 8,
};

class Text : public Graphic {
public:
    static void describe(Describer<Text>& d);
    Text();
    ~Text() override;

    std::string text;                           // "\n" breaks a line
    std::string font = "fonts/DejaVuSans.ttf";  // asset path
    int font_size = 32;                         // canvas units
    Text_Alignment alignment = Text_Alignment::Upper_Left;
    bool wrap = true;           // break lines between words to stay inside the width
    float line_spacing = 1.0f;  // times the font's line height
    // Best fit: the largest size from min_size to max_size at which the text fits its rectangle.
    bool best_fit = false;
    int min_size = 10;
    int max_size = 40;
    bool outline = false;
    Color outline_color{0.0f, 0.0f, 0.0f, 0.5f};  // its alpha is multiplied by the text's
    Vec2 outline_distance{1.0f, -1.0f};           // canvas units

    // The size used at the latest draw (best fit may have shrunk it); 0 before the first.
    int rendered_font_size() const;

    // The glyph run, rebuilt only when what it depends on changes.
    struct Cache;
    Cache& cache() { return *cache_; }

private:
    std::unique_ptr<Cache> cache_;
};

class Image_Widget : public Graphic {
public:
    static void describe(Describer<Image_Widget>& d);

    // Not owned; null draws a plain rectangle of the colour. Scene files name an asset
    // ("picture"), loaded once per run.
    const Image* picture = nullptr;
    bool preserve_aspect = false;  // fit the picture inside the rectangle, centred
    // 9-slice: border widths in picture pixels (left, bottom, right, top); all 0 stretches.
    Vec4 slice_border{0.0f};
    float pixels_per_unit = 1.0f;  // picture pixels per canvas unit for the borders
};

class Raw_Image : public Graphic {
public:
    static void describe(Describer<Raw_Image>& d);

    const Image* texture = nullptr;        // not owned; null draws a plain rectangle
    Vec4 uv_rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height; v = 0 is the picture's top row
};

class Button : public Component {
public:
    static void describe(Describer<Button>& d);
    Button();
    ~Button() override;

    // The enabled state: a button that is not interactable takes no taps and looks disabled.
    bool interactable = true;
    // Multiply the colours of every graphic on the button and below it.
    Color normal_color{1.0f};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

    // Calls the target's operation on every click; false (nothing added) when its class has none.
    bool add_listener(Component& target, std::string_view operation);
    void add_listener(std::function<void()> callback);
    // Drops every listener, the scene's included.
    void remove_all_listeners();
    int listener_count() const;
    // What a tap does: every listener in the order added (scene targets first).
    void click();

    // Live, interactable, and not in a group that forbids it (as of the latest layout).
    bool usable() const { return live() && interactable && group_allows_; }
    // Held down with the pointer still over it: the pressed look.
    bool pressed() const { return held_ && over_; }

    // --- engine side ---
    // Scene text "Object/Path:Class_Name.Operation"; false and error when it names nothing.
    bool add_scene_target(std::string_view target, Load_Context& ctx, std::string& error);
    void set_group_allows(bool allows) { group_allows_ = allows; }
    void set_held(bool held) { held_ = held; }
    bool held() const { return held_; }
    void set_over(bool over) { over_ = over; }

private:
    struct Target {
        Handle<Component> component;
        int operation = -1;
    };
    std::vector<Target> targets_;
    std::vector<std::function<void()>> callbacks_;
    bool group_allows_ = true;
    bool held_ = false;
    bool over_ = false;
};

// In a scene file: <Layout_Group columns="2" spacing="16 16" alignment="lower_center"/>
class Layout_Group : public Component {
public:
    static void describe(Describer<Layout_Group>& d);
    Layout_Group() : Component(Ui_Kind::Layout_Group) {}

    // Children a line: 0 puts as many on a line as its width holds (at least one).
    int columns = 0;
    // With columns: the rectangle is cut into columns x rows equal cells, one child each (a grid
    // that keeps its shape whatever the screen). 0: every child keeps its own size.
    int rows = 0;
    // In a rectangle taller than wide (a phone held upright) these take the place of columns and
    // rows when set (0: the same as in a wide one), so a grid can turn to fit the screen.
    int upright_columns = 0;
    int upright_rows = 0;
    Vec2 spacing{0.0f};  // canvas units between children on a line, and between lines
    Vec4 padding{0.0f};  // canvas units kept free inside the rectangle: left, bottom, right, top
    // Where the lines sit in the rectangle, and each line within its width; children are centred
    // on their line's height.
    Text_Alignment alignment = Text_Alignment::Upper_Left;
};

// In a scene file: <object name="Ui_Sound"><Sound_Source clip="sounds/ui_tap.ogg"/><Click_Sound/></object>
class Click_Sound : public Component {
public:
    static void describe(Describer<Click_Sound>& d);
    Click_Sound() : Component(Ui_Kind::Click_Sound) {}

    // Plays the Sound_Source on this object (nothing without one).
    void play();
};

class Canvas_Group : public Component {
public:
    static void describe(Describer<Canvas_Group>& d);
    Canvas_Group() : Component(Ui_Kind::Canvas_Group) {}

    float alpha = 1.0f;           // multiplies every colour below; at 0 nothing below takes or blocks taps
    bool interactable = true;     // false: buttons below take no taps and look disabled
    bool blocks_raycasts = true;  // false: nothing below is hit by taps
};

}  // namespace deuce
