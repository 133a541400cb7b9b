// Placeholder until the widgets land: no canvases, nothing drawn, no taps taken.
#include "platform/ui_system.h"

namespace deuce {

struct Ui_System::State {};

Ui_System::Ui_System() : state_(std::make_unique<State>()) {}
Ui_System::~Ui_System() = default;
void Ui_System::process_input(Scene&, Input&, const Vec2&) {}
void Ui_System::build_draw_list(Scene&, const Vec2&, Ui_Draw_List&) {}

}  // namespace deuce
