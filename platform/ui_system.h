#pragma once
// The interface layer: lays out the widgets of every canvas for the current screen size, routes
// taps to the front-most enabled button (claiming the press from the game), and builds the quads
// the renderer draws over the 3D scene.
#include <memory>

#include "platform/math.h"

namespace deuce {

class Input;
class Scene;
class Ui_Draw_List;

class Ui_System {
public:
    Ui_System();
    ~Ui_System();
    Ui_System(const Ui_System&) = delete;
    Ui_System& operator=(const Ui_System&) = delete;

    // Called by the engine right after input is read, before physics and updates.
    void process_input(Scene& scene, Input& input, const Vec2& screen_size);
    // Called by the renderer after the 3D scene is drawn.
    void build_draw_list(Scene& scene, const Vec2& screen_size, Ui_Draw_List& out);

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace deuce
