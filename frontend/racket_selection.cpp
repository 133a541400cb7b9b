/*
 * Chooses an index into a list of racket pictures and puts that picture on one racket's material.
 * start() sets Current_Racket, from the random source for the AI type and from the store
 * otherwise, and Set_Racket() paints it. Set_Racket() is also registered as an operation, so it
 * can run again after the index changes.
 */
#include "frontend/racket_selection.h"

#include "frontend/item_index.h"
#include "game/keys.h"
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

void Racket_Selection::describe(Describer<Racket_Selection>& d) {
    d.custom("Tex_Racket", "picture list",
             [](Racket_Selection& r, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture_list(r.Tex_Racket, text, ctx, error);
             });
    d.field("Racket", &Racket_Selection::Racket);
    d.field("Current_Racket", &Racket_Selection::Current_Racket);
    d.field("racketType", &Racket_Selection::racketType);
    d.op("Set_Racket", &Racket_Selection::Set_Racket);
}

void Racket_Selection::start() {
    if (racketType == Racket_Type::AI)
        Current_Racket = engine().random().range_int(0, static_cast<int>(Tex_Racket.size()));
    else
        Current_Racket = engine().prefs().read_int(keys::selected_racket, 0);
    Set_Racket();
}

void Racket_Selection::Set_Racket() {
    if (Tex_Racket.empty()) return;
    // The index may come from the store or the scene, so it is brought into the list's range
    // before it is used below, and the result is kept in Current_Racket.
    Current_Racket = item_in_range(Current_Racket, static_cast<int>(Tex_Racket.size()), "racket", logged_range_);
    if (!Racket) {
        log_error("frontend", "Racket_Selection on '%s' has no Racket to paint", object().name().c_str());
        return;
    }
    const Image* picture = Tex_Racket[static_cast<std::size_t>(Current_Racket)];
    engine().render_assets().make_ready(picture);
    Racket->material().texture = picture;
}

}  // namespace deuce
