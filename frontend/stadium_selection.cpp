/*
 * Picks a stadium index and puts that stadium's two textures on the shared materials of the stands
 * and the court. awake() settles the index from the store's choice, a kept draw or a new draw,
 * then Set_Stadium() brings it into range and applies it. In the store's scene the object also
 * hands itself to Store_Script, which sets Current_Stadium and calls Set_Stadium() for each
 * preview.
 */
#include "frontend/stadium_selection.h"

#include <algorithm>

#include "frontend/item_index.h"
#include "frontend/store_script.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "game/stored_values.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render_assets.h"

namespace deuce {

void Stadium_Selection::describe(Describer<Stadium_Selection>& d) {
    d.field("Stadium_Seats", &Stadium_Selection::Stadium_Seats);
    d.field("Stadium_Ground", &Stadium_Selection::Stadium_Ground);
    d.custom("Tex_Stadium", "picture list",
             [](Stadium_Selection& s, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture_list(s.Tex_Stadium, text, ctx, error);
             });
    d.custom("Tex_Ground", "picture list",
             [](Stadium_Selection& s, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture_list(s.Tex_Ground, text, ctx, error);
             });
    d.field("Current_Stadium", &Stadium_Selection::Current_Stadium);
    d.op("Set_Stadium", &Stadium_Selection::Set_Stadium);
}

// A missing renderer is only logged: the choice still goes ahead and Set_Stadium() dresses
// whichever one is there.
void Stadium_Selection::awake() {
    if (!Stadium_Seats || !Stadium_Ground)
        log_error("frontend", "Stadium_Selection on '%s' is missing Stadium_Seats or Stadium_Ground",
                  object().name().c_str());
    Prefs& prefs = engine().prefs();
    bool logged_type = false;
    if (stored_match_type(prefs, "frontend", logged_type) == 0) {
        Current_Stadium = prefs.read_int(keys::selected_stadium, 0);
    } else if (prefs.read_int(keys::is_extra_time, 0) == 1) {
        Current_Stadium = prefs.read_int(keys::previous_stadium, 0);
    } else {
        Current_Stadium = engine().random().range_int(0, static_cast<int>(Tex_Ground.size()));
        // Kept so that extra time, which reads this key above, is played in the same stadium as
        // the match it follows.
        prefs.write_int(keys::previous_stadium, Current_Stadium);
        prefs.save();
    }
    Set_Stadium();
    if (Store_Script* store = main_camera_component<Store_Script>(scene())) {
        // Done in awake() so that the link is there when the store's start() counts the stadiums;
        // without it the count would be 0.
        store->SS = this;
        previews_ = true;
    }
}

// Outside the store there is no preview to undo, and the shown stadium stays.
void Stadium_Selection::on_destroy() {
    if (!previews_) return;
    Current_Stadium = engine().prefs().read_int(keys::selected_stadium, 0);
    Set_Stadium();
}

void Stadium_Selection::Set_Stadium() {
    // A stadium needs both pictures, so five stands and four courts make four stadiums.
    const int count = static_cast<int>(std::min(Tex_Stadium.size(), Tex_Ground.size()));
    if (count == 0) return;
    // The corrected index is written back, so Current_Stadium names what is really shown.
    Current_Stadium = item_in_range(Current_Stadium, count, "stadium", logged_range_);
    const std::size_t n = static_cast<std::size_t>(Current_Stadium);
    Render_Assets& assets = engine().render_assets();
    if (Stadium_Seats) {
        assets.make_ready(Tex_Stadium[n]);
        Stadium_Seats->shared_material().texture = Tex_Stadium[n];
    }
    if (Stadium_Ground) {
        assets.make_ready(Tex_Ground[n]);
        Stadium_Ground->shared_material().texture = Tex_Ground[n];
    }
}

}  // namespace deuce
