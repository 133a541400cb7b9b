/*
 * Picks an index into the texture list, brings it into range and puts that texture on the object's
 * renderer material. The work is split in two: awake() readies the textures that may be needed,
 * and start() settles the index and calls Set_Ball() to apply it. Both ask draws_at_random(), so
 * they agree on whether the index is drawn or read from the preferences.
 */
#include "frontend/ball_selection.h"

#include "frontend/item_index.h"
#include "game/keys.h"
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

void Ball_Selection::describe(Describer<Ball_Selection>& d) {
    d.custom("Tex_Balls", "picture list",
             [](Ball_Selection& b, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture_list(b.Tex_Balls, text, ctx, error);
             });
    d.field("Current_Ball", &Ball_Selection::Current_Ball);
    d.field("sceneType", &Ball_Selection::sceneType);
    d.op("Set_Ball", &Ball_Selection::Set_Ball);
}

bool Ball_Selection::draws_at_random(bool& logged) {
    // The scene type is tested first, so in the store the match type is neither read nor
    // complained about.
    return sceneType != Scene_Type::Store && stored_match_type(engine().prefs(), "frontend", logged) != 0;
}

void Ball_Selection::awake() {
    // The ball starts when it first comes into play, mid-match: its picture is decoded now instead,
    // every one of them when start() will draw (they are small), else the stored choice.
    Render_Assets& assets = engine().render_assets();
    bool quiet = true;  // start() tells of a bad match type
    if (draws_at_random(quiet)) {
        for (const Image* picture : Tex_Balls) assets.make_ready(picture);
        return;
    }
    const int chosen = engine().prefs().read_int(keys::selected_ball, 0);
    const int count = static_cast<int>(Tex_Balls.size());
    // An index outside the list becomes 0 here just as in Set_Ball(), so the picture readied is
    // the one start() will paint. With 5 pictures a stored 7 readies picture 0.
    if (count > 0) assets.make_ready(Tex_Balls[static_cast<std::size_t>(chosen >= 0 && chosen < count ? chosen : 0)]);
}

void Ball_Selection::start() {
    bool logged_type = false;
    if (draws_at_random(logged_type))
        Current_Ball = engine().random().range_int(0, static_cast<int>(Tex_Balls.size()));
    else
        Current_Ball = engine().prefs().read_int(keys::selected_ball, 0);
    Set_Ball();
}

void Ball_Selection::Set_Ball() {
    if (Tex_Balls.empty()) return;
    // The corrected index is kept in Current_Ball, but the stored preference is left as it was.
    Current_Ball = item_in_range(Current_Ball, static_cast<int>(Tex_Balls.size()), "ball", logged_range_);
    Mesh_Renderer* renderer = object().get<Mesh_Renderer>();
    if (!renderer) {
        log_error("frontend", "Ball_Selection on '%s': the object has no Mesh_Renderer to paint",
                  object().name().c_str());
        return;
    }
    const Image* picture = Tex_Balls[static_cast<std::size_t>(Current_Ball)];
    // Set_Ball() is also an operation of its own and may run with another index than the one
    // awake() prepared for.
    engine().render_assets().make_ready(picture);
    renderer->material().texture = picture;
}

}  // namespace deuce
