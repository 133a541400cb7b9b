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
#include <utility>
#include <vector>

#include "platform/math.h"

namespace deuce {

class Button;
class Input;
class Scene;
struct Ui_Rect;
class Ui_Draw_List;
struct Image;

class Ui_System {
public:
    Ui_System();
    ~Ui_System();
    Ui_System(const Ui_System&) = delete;
    Ui_System& operator=(const Ui_System&) = delete;

    // Called by the engine right after input is read, before physics and updates.
    // touch_reach: the least side in screen pixels a button takes taps over (0: its own rectangle).
    void process_input(Scene& scene, Input& input, const Vec2& screen_size, float touch_reach = 0.0f);
    // Called by the renderer after the 3D scene is drawn; replaces what out held.
    void build_draw_list(Scene& scene, const Vec2& screen_size, Ui_Draw_List& out);

    // Every usable button the last laid-out frame lets a tap reach, with its rectangle (for probes).
    std::vector<std::pair<const Button*, Ui_Rect>> controls() const;

    // The picture every text quad references (white, alpha = coverage).
    const Image& font_atlas() const;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace deuce
