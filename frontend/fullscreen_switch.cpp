#include "frontend/fullscreen_switch.h"

#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/material.h"
#include "platform/widgets.h"

namespace deuce {

void Fullscreen_Switch::describe(Describer<Fullscreen_Switch>& d) {
    d.custom("Enter", "picture",
             [](Fullscreen_Switch& s, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture(s.Enter, text, ctx, error);
             });
    d.custom("Leave", "picture",
             [](Fullscreen_Switch& s, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture(s.Leave, text, ctx, error);
             });
    d.op("OnFullscreen", &Fullscreen_Switch::OnFullscreen);
}

void Fullscreen_Switch::OnFullscreen() { engine().app().request_fullscreen(!engine().app().fullscreen()); }

void Fullscreen_Switch::update() {
    const App& app = engine().app();
    // Known from the first frame on and fixed for the run: a control that does nothing is not shown.
    if (!app.fullscreen_available()) {
        object().set_active(false);
        return;
    }
    // The player may also leave full screen with the browser's or the system's own key.
    if (Image_Widget* image = object().get<Image_Widget>()) image->picture = app.fullscreen() ? Leave : Enter;
}

}  // namespace deuce
