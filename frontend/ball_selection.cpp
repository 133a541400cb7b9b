#include "frontend/ball_selection.h"

#include "frontend/item_index.h"
#include "match/stored_values.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace deuce {

void Ball_Selection::describe(Describer<Ball_Selection>& d) {
    d.custom("Tex_Balls", "picture list",
             [](Ball_Selection& b, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture_list(b.Tex_Balls, text, ctx, error);
             });
    d.field("Current_Ball", &Ball_Selection::Current_Ball);
    d.field("sceneType", &Ball_Selection::sceneType);
    d.op("Set_Ball", &Ball_Selection::Set_Ball);
}

void Ball_Selection::start() {
    Prefs& prefs = engine().prefs();
    bool logged_type = false;
    if (sceneType != Scene_Type::Store && stored_match_type(prefs, "frontend", logged_type) != 0)
        Current_Ball = engine().random().range_int(0, static_cast<int>(Tex_Balls.size()));
    else
        Current_Ball = prefs.read_int("Selected_Ball", 0);
    Set_Ball();
}

void Ball_Selection::Set_Ball() {
    if (Tex_Balls.empty()) return;
    Current_Ball = item_in_range(Current_Ball, static_cast<int>(Tex_Balls.size()), "ball", logged_range_);
    Mesh_Renderer* renderer = object().get<Mesh_Renderer>();
    if (!renderer) {
        log_error("frontend", "Ball_Selection on '%s': the object has no Mesh_Renderer to paint",
                  object().name().c_str());
        return;
    }
    renderer->material().texture = Tex_Balls[static_cast<std::size_t>(Current_Ball)];
}

}  // namespace deuce
