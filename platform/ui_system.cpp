#include "platform/ui_system.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui/draw.h"
#include "platform/ui/font.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/ui_tree.h"
#include "platform/ui_draw.h"
#include "platform/widgets.h"

namespace deuce {

struct Ui_System::State {
    Ui_Tree tree;
    Font_Library fonts;
    Handle<Button> pressed;  // the button the pointer went down on
};

Ui_System::Ui_System() : state_(std::make_unique<State>()) {}
Ui_System::~Ui_System() = default;

const Image& Ui_System::font_atlas() const { return state_->fonts.atlas().image(); }

std::vector<std::pair<const Button*, Ui_Rect>> Ui_System::controls() const {
    std::vector<std::pair<const Button*, Ui_Rect>> out;
    for (const Ui_Node& n : state_->tree.nodes())
        if (n.is_target && n.hittable && n.button && n.button->usable() &&
            (out.empty() || out.back().first != n.button))
            out.emplace_back(n.button, n.screen);
    return out;
}

void Ui_System::process_input(Scene& scene, Input& input, const Vec2& screen_size, float touch_reach) {
    State& s = *state_;
    s.tree.build(scene, screen_size);
    const Vec2 at = input.pointer_position();

    // The handle may be stale or from an earlier scene: only a button that knows it is held counts.
    Button* held = nullptr;
    if (s.pressed.valid()) {
        held = scene.resolve(s.pressed);
        if (held && !held->held()) held = nullptr;
        if (!held) s.pressed = Handle<Button>();
    }

    if (input.raw_went_down()) {
        if (held) {
            held->set_held(false);
            held->set_over(false);
            held = nullptr;
        }
        const Ui_Hit hit = hit_test(s.tree.nodes(), at, touch_reach);
        if (hit.blocked) input.capture_for_interface();
        if (hit.button) {
            held = hit.button;
            held->set_held(true);
            held->set_over(true);
            s.pressed = handle_of(*held);
        }
    } else if (held && input.raw_held()) {
        held->set_over(hit_test(s.tree.nodes(), at, touch_reach).button == held);
    }

    if (input.raw_came_up() && held) {
        const bool click = hit_test(s.tree.nodes(), at, touch_reach).button == held && held->usable();
        held->set_held(false);
        held->set_over(false);
        s.pressed = Handle<Button>();
        // Last: the listeners may change the tree that was just walked (the sound first, as a
        // listener may load another scene).
        if (click) {
            if (Click_Sound* sound = s.tree.click_sound()) sound->play();
            held->click();
        }
    }
}

void Ui_System::build_draw_list(Scene& scene, const Vec2& screen_size, Ui_Draw_List& out) {
    State& s = *state_;
    out.clear();
    s.tree.build(scene, screen_size);
    const Font_Atlas& atlas = s.fonts.atlas();
    const std::uint32_t generation = atlas.generation();
    const int height = atlas.image().height;
    // No text under ui.min_text_size CSS pixels a size, however small the screen.
    const float least =
        static_cast<float>(scene.engine().settings().real("ui.min_text_size", 0.0)) * scene.engine().pixel_ratio();
    emit_quads(s.tree.nodes(), s.fonts, scene.engine().assets(), out, least);
    // Quads made before the atlas grew or was emptied point at the wrong pixels: make them again.
    if (atlas.generation() != generation || atlas.image().height != height) {
        out.clear();
        emit_quads(s.tree.nodes(), s.fonts, scene.engine().assets(), out, least);
    }
}

}  // namespace deuce
