#pragma once
// The interface layer: lays out the widgets of every canvas for the current screen size, routes
// taps to the front-most enabled button (claiming the press from the game), and builds the quads
// the renderer draws over the 3D scene. Widgets are described in platform/widgets.h.
//
// A press goes to the front-most usable button under it and is taken from the game; a press on
// any other widget that takes raycasts (a panel) is taken from the game too and goes nowhere.
// A button clicks when the pointer comes up over the same button it went down on; it looks pressed
// while held with the pointer over it, and the scene's Click_Sound (if it has one) plays on the click.
#include <memory>

#include "platform/math.h"

namespace deuce {

class Input;
class Scene;
class Ui_Draw_List;
struct Image;

class Ui_System {
public:
    Ui_System();
    ~Ui_System();
    Ui_System(const Ui_System&) = delete;
    Ui_System& operator=(const Ui_System&) = delete;

    // Called by the engine right after input is read, before physics and updates.
    void process_input(Scene& scene, Input& input, const Vec2& screen_size);
    // Called by the renderer after the 3D scene is drawn; replaces what out held.
    void build_draw_list(Scene& scene, const Vec2& screen_size, Ui_Draw_List& out);

    // The picture every text quad references (white, alpha = coverage).
    const Image& font_atlas() const;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace deuce
