/*
 * Ties the interface components to scene text and runs button clicks. Each describe gives a
 * Describer the attribute names of its component: plain fields are bound by member pointer, the
 * rest go through callbacks that parse the text and return false when it cannot be used. Button
 * turns its on_click text into component handles and operation indexes while the scene loads, so a
 * click only resolves handles and calls through the class's operation table.
 * register_ui_components ties each class to the name scene files use for it.
 */
#include "platform/widgets.h"

#include <cstdlib>
#include <string>

#include "platform/audio.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/render_assets.h"
#include "platform/scene.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace deuce {

namespace {

// The result is a view into the caller's characters, so it lives no longer than they do. Text of
// blanks alone comes back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "x y" or "x y z w": numbers separated by spaces or commas.
bool parse_floats(std::string_view text, float* out, int count) {
    // Succeeds only when the text holds exactly count numbers. On failure out may already be
    // partly written, so callers parse into a local array first.
    std::string_view s = trim(text);
    for (int k = 0; k < count; ++k) {
        if (s.empty()) return false;
        // For "1 , 2" the cut falls on the space, the rest trims to ", 2", and the loop below
        // drops the comma to leave "2". Repeated commas therefore count as one separator.
        std::size_t cut = s.find_first_of(" \t,");
        if (!parse_float(s.substr(0, cut), out[k])) return false;
        s = cut == std::string_view::npos ? std::string_view() : trim(s.substr(cut + 1));
        while (!s.empty() && s.front() == ',') s = trim(s.substr(1));
    }
    // Anything left over means too many numbers: "1 2 3" fails for a count of two.
    return s.empty();
}

template <class T>
void vec2_field(Describer<T>& d, const char* name, Vec2 T::*m) {
    // The member pointer is captured by value, since the callback runs after this helper has
    // returned.
    d.custom(name, "two numbers", [m](T& c, std::string_view text, Load_Context&, std::string&) {
        float v[2];
        // A failed parse leaves the component's field as it was.
        if (!parse_floats(text, v, 2)) return false;
        c.*m = Vec2(v[0], v[1]);
        return true;
    });
}

template <class T>
void vec4_field(Describer<T>& d, const char* name, Vec4 T::*m) {
    d.custom(name, "four numbers", [m](T& c, std::string_view text, Load_Context&, std::string&) {
        float v[4];
        if (!parse_floats(text, v, 4)) return false;
        // Text order is kept as x, y, z, w, so a border or padding is written left, bottom, right,
        // top.
        c.*m = Vec4(v[0], v[1], v[2], v[3]);
        return true;
    });
}

template <class T>
void graphic_fields(Describer<T>& d) {
    // Both members come from Graphic but are registered for each drawn class, so Text,
    // Image_Widget and Raw_Image accept the same two attributes.
    d.field("color", &T::color);
    d.field("raycast_target", &T::raycast_target);
}

// A picture by asset path, shared with the renderer's picture cache.
template <class T>
void picture_field(Describer<T>& d, const char* name, const Image* T::*m) {
    d.custom(name, "picture", [m](T& c, std::string_view text, Load_Context& ctx, std::string& error) {
        const std::string_view path = trim(text);
        if (path.empty()) {
            // An empty attribute is valid and means no picture: the graphic is then a plain
            // rectangle of its colour.
            c.*m = nullptr;
            return true;
        }
        const Image* image = ctx.engine().render_assets().image(path, error);
        // Assigned even when the lookup fails, so a bad path clears the earlier picture as well as
        // reporting an error. The pointer is not owned by the component.
        c.*m = image;
        return image != nullptr;
    });
}

// The order must match the values of Text_Alignment, because parse_alignment casts the index:
// "middle_center" is entry 4, as is Middle_Center.
constexpr const char* alignment_names[] = {"upper_left",  "upper_center",  "upper_right",
                                           "middle_left", "middle_center", "middle_right",
                                           "lower_left",  "lower_center",  "lower_right"};

// A name (upper_left ... lower_right) or its number, 0 to 8.
bool parse_alignment(std::string_view text, Text_Alignment& out) {
    const std::string_view s = trim(text);
    for (int i = 0; i < 9; ++i)
        if (s == alignment_names[i]) {
            out = static_cast<Text_Alignment>(i);
            return true;
        }
    int v = 0;
    // The range check keeps the cast within the nine enumerators; "7" gives Lower_Center and "9"
    // is refused with out untouched.
    if (!parse_int(s, v) || v < 0 || v > 8) return false;
    out = static_cast<Text_Alignment>(v);
    return true;
}

}  // namespace

void Canvas::describe(Describer<Canvas>& d) {
    vec2_field(d, "reference_resolution", &Canvas::reference_resolution);
    d.field("match_width_or_height", &Canvas::match_width_or_height);
    d.field("min_short_side", &Canvas::min_short_side);
    d.field("sort_order", &Canvas::sort_order);
    d.custom("render_mode", "screen_space_overlay",
             [](Canvas& c, std::string_view text, Load_Context&, std::string& error) {
                 const std::string_view s = trim(text);
                 // "0" is the enumerator's number, accepted beside its name.
                 if (s == "screen_space_overlay" || s == "0") {
                     c.render_mode = Canvas_Render_Mode::Screen_Space_Overlay;
                     return true;
                 }
                 error = "'" + std::string(s) + "' is not a render mode (only screen_space_overlay is drawn)";
                 return false;
             });
}

namespace {

// Widget and Upright_Widget read the same attributes.
template <class W>
void rect_fields(Describer<W>& d) {
    // The two classes share no base that holds these members, so the template relies on both
    // spelling them alike. A field added here must exist in both.
    vec2_field(d, "anchor_min", &W::anchor_min);
    vec2_field(d, "anchor_max", &W::anchor_max);
    // Both anchors at one point.
    d.custom("anchor", "two numbers", [](W& w, std::string_view text, Load_Context&, std::string&) {
        float v[2];
        if (!parse_floats(text, v, 2)) return false;
        // With both anchors at one point the span between them is zero, so size_delta alone gives
        // the size.
        w.anchor_min = w.anchor_max = Vec2(v[0], v[1]);
        return true;
    });
    vec2_field(d, "pivot", &W::pivot);
    vec2_field(d, "anchored_position", &W::anchored_position);
    vec2_field(d, "size_delta", &W::size_delta);
}

}  // namespace

void Widget::describe(Describer<Widget>& d) { rect_fields(d); }
void Upright_Widget::describe(Describer<Upright_Widget>& d) { rect_fields(d); }

// Cache is only declared in the header, so the constructor and destructor are defined here, where
// unique_ptr can see the full type. Text also turns off Graphic's default of catching taps, so a
// label lets them through unless the scene says otherwise.
Text::Text() : cache_(std::make_unique<Cache>()) { raycast_target = false; }
Text::~Text() = default;

int Text::rendered_font_size() const { return cache_->valid ? cache_->used_size : 0; }

void Text::describe(Describer<Text>& d) {
    graphic_fields(d);
    // Scene files may write a line break as \n.
    d.custom("text", "text", [](Text& t, std::string_view text, Load_Context&, std::string&) {
        // The loop below appends, so the old text must go first. The text is not trimmed: leading
        // and trailing spaces are kept.
        t.text.clear();
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The length check lets a lone backslash at the end through as itself. A backslash
            // before any character but n is kept too.
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                t.text += '\n';
                ++i;
            } else {
                t.text += text[i];
            }
        }
        return true;
    });
    d.custom("font", "font asset", [](Text& t, std::string_view text, Load_Context& ctx, std::string& error) {
        const std::string path(trim(text));
        bool fell_back = false;
        // Checks at load time that a font can be found, so a bad name fails with the scene and not
        // at the first draw. A fallback is accepted, as fell_back is not examined, and the
        // component stores the path as written.
        if (find_font_file(ctx.engine().assets(), path, fell_back).empty()) {
            error = "no font '" + path + "' in the assets";
            return false;
        }
        t.font = path;
        return true;
    });
    d.field("font_size", &Text::font_size);
    d.custom(
        "alignment", "alignment (upper_left ... lower_right)",
        [](Text& t, std::string_view text, Load_Context&, std::string&) { return parse_alignment(text, t.alignment); });
    d.field("wrap", &Text::wrap);
    d.field("line_spacing", &Text::line_spacing);
    d.field("best_fit", &Text::best_fit);
    d.field("min_size", &Text::min_size);
    d.field("max_size", &Text::max_size);
    d.field("outline", &Text::outline);
    d.field("outline_color", &Text::outline_color);
    vec2_field(d, "outline_distance", &Text::outline_distance);
}

void Image_Widget::describe(Describer<Image_Widget>& d) {
    graphic_fields(d);
    picture_field(d, "picture", &Image_Widget::picture);
    d.field("preserve_aspect", &Image_Widget::preserve_aspect);
    vec4_field(d, "slice_border", &Image_Widget::slice_border);
    d.field("pixels_per_unit", &Image_Widget::pixels_per_unit);
}

void Raw_Image::describe(Describer<Raw_Image>& d) {
    graphic_fields(d);
    picture_field(d, "texture", &Raw_Image::texture);
    vec4_field(d, "uv_rect", &Raw_Image::uv_rect);
}

void Layout_Group::describe(Describer<Layout_Group>& d) {
    d.field("columns", &Layout_Group::columns);
    d.field("rows", &Layout_Group::rows);
    d.field("upright_columns", &Layout_Group::upright_columns);
    d.field("upright_rows", &Layout_Group::upright_rows);
    vec2_field(d, "spacing", &Layout_Group::spacing);
    vec4_field(d, "padding", &Layout_Group::padding);
    d.custom("alignment", "alignment (upper_left ... lower_right)",
             [](Layout_Group& g, std::string_view text, Load_Context&, std::string&) {
                 return parse_alignment(text, g.alignment);
             });
}

// No attributes to read: the sound comes from the Sound_Source on the same object.
void Click_Sound::describe(Describer<Click_Sound>&) {}

void Click_Sound::play() {
    // Looked up on each call, so no pointer is kept that could outlive the source.
    if (Sound_Source* source = object().get<Sound_Source>()) source->play();
}

void Canvas_Group::describe(Describer<Canvas_Group>& d) {
    d.field("alpha", &Canvas_Group::alpha);
    d.field("interactable", &Canvas_Group::interactable);
    d.field("blocks_raycasts", &Canvas_Group::blocks_raycasts);
}

// Room for two targets up front; the list still grows past that.
Button::Button() : Component(Ui_Kind::Button) { targets_.reserve(2); }
Button::~Button() = default;

void Button::describe(Describer<Button>& d) {
    d.field("interactable", &Button::interactable);
    d.field("normal_color", &Button::normal_color);
    d.field("pressed_color", &Button::pressed_color);
    d.field("disabled_color", &Button::disabled_color);
    d.custom("on_click", "targets (Object/Path:Class_Name.Operation; ...)",
             [](Button& b, std::string_view text, Load_Context& ctx, std::string& error) {
                 // Reading the attribute replaces the scene targets but leaves callbacks_ alone.
                 // If an item fails, those before it stay in the list.
                 b.targets_.clear();
                 for (std::string_view item : split_list(text))
                     if (!b.add_scene_target(item, ctx, error)) return false;
                 return true;
             });
}

bool Button::add_scene_target(std::string_view target, Load_Context& ctx, std::string& error) {
    const std::string quoted = "target '" + std::string(target) + "'";
    // Object names may hold dots, class and operation names hold neither ':' nor '.'.
    const std::size_t colon = target.rfind(':');
    // Searching from the last colon skips dots in the object path. In "Main
    // Camera:UI_Manager.OnResume" the colon is at 11 and the dot at 22, so the class name is the
    // 10 characters from 12 and the operation starts at 23.
    const std::size_t dot = colon == std::string_view::npos ? std::string_view::npos : target.find('.', colon);
    // Refuses a missing separator or an empty part, so the substr calls below stay in range.
    if (colon == std::string_view::npos || colon == 0 || dot == std::string_view::npos || dot == colon + 1 ||
        dot + 1 >= target.size()) {
        error = quoted + ": expected Object/Path:Class_Name.Operation";
        return false;
    }
    const std::string_view path = trim(target.substr(0, colon));
    const std::string_view class_name = trim(target.substr(colon + 1, dot - colon - 1));
    const std::string_view operation = trim(target.substr(dot + 1));
    // The object and its component must be resolvable at this point, since the text itself is not
    // kept for a later try.
    Object* o = ctx.resolve_object(path);
    if (!o) {
        error = quoted + ": no object at '" + std::string(path) + "'";
        return false;
    }
    Component* c = o->get(class_name);
    if (!c) {
        error = quoted + ": object '" + std::string(path) + "' has no " + std::string(class_name);
        return false;
    }
    const int op = c->class_info().operation_index(operation);
    if (op < 0) {
        error = quoted + ": " + std::string(class_name) + " has no operation '" + std::string(operation) + "'";
        return false;
    }
    // A handle and not a pointer, so click can tell when the component is gone. Duplicates are
    // kept, and each one runs.
    targets_.push_back(Target{c->handle(), op});
    return true;
}

bool Button::add_listener(Component& target, std::string_view operation) {
    const int op = target.class_info().operation_index(operation);
    if (op < 0) {
        // The views are copied into strings because %s needs a terminating zero, which a
        // string_view does not promise.
        log_error("ui", "%s has no operation '%s' for a button to call", std::string(target.class_name()).c_str(),
                  std::string(operation).c_str());
        return false;
    }
    targets_.push_back(Target{target.handle(), op});
    return true;
}

// An empty function is stored and counted too; click passes over it.
void Button::add_listener(std::function<void()> callback) { callbacks_.push_back(std::move(callback)); }

void Button::remove_all_listeners() {
    targets_.clear();
    callbacks_.clear();
}

// Includes targets whose component has since been destroyed, as click skips them without removing
// them.
int Button::listener_count() const { return static_cast<int>(targets_.size() + callbacks_.size()); }

// Does not look at usable(), so a caller that must respect a disabled button has to check it
// first.
void Button::click() {
    // By index, and only what was there at the tap: a listener may add listeners.
    const std::size_t target_count = targets_.size();
    // Taken before the targets run, so a callback added by a target waits for the next click.
    const std::size_t callback_count = callbacks_.size();
    // The first bound leaves out listeners added during the click, the second guards against
    // removal: if the first of two targets clears the list, the size is 0 at index 1 and the loop
    // ends.
    for (std::size_t i = 0; i < target_count && i < targets_.size(); ++i) {
        // A copy, because the call below may add a target and make the vector move its elements.
        const Target t = targets_[i];
        Component* c = scene().resolve(t.component);
        if (!c) continue;  // its object was destroyed
        // The index was checked against this same class's table when the target was added, so it
        // needs no check here.
        const Operation method = c->class_info().operations[static_cast<std::size_t>(t.operation)].method;
        (c->*method)();
    }
    for (std::size_t i = 0; i < callback_count && i < callbacks_.size(); ++i) {
        // A copy: the callback may clear the listeners.
        const std::function<void()> f = callbacks_[i];
        if (f) f();
    }
}

// These strings are the element names in scene files, so changing one breaks scenes that use it.
// Image_Widget is registered as "Image", while in C++ Image is the picture type it points to.
void register_ui_components(Registry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<Widget>("Widget");
    registry.add<Upright_Widget>("Upright_Widget");
    registry.add<Text>("Text");
    registry.add<Image_Widget>("Image");
    registry.add<Raw_Image>("Raw_Image");
    registry.add<Button>("Button");
    registry.add<Canvas_Group>("Canvas_Group");
    registry.add<Layout_Group>("Layout_Group");
    registry.add<Click_Sound>("Click_Sound");
}

}  // namespace deuce
