#include "frontend/country_selection_tournament.h"

#include "frontend/main_menu_ui.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "game/stored_values.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

void Country_Selection_Tournament::describe(Describer<Country_Selection_Tournament>& d) {
    d.field("My_Number", &Country_Selection_Tournament::My_Number);
    d.field("My_Lock", &Country_Selection_Tournament::My_Lock);
    d.field("Reward_Win", &Country_Selection_Tournament::Reward_Win);
    d.field("Reward_Lose", &Country_Selection_Tournament::Reward_Lose);
    d.field("Last_Played_Tournament", &Country_Selection_Tournament::Last_Played_Tournament);
    d.op("OnClick", &Country_Selection_Tournament::OnClick);
}

void Country_Selection_Tournament::start() {
    Prefs& prefs = engine().prefs();
    // Twenty tiles read the same keys: the menu says a bad value once, the tiles stay quiet.
    bool quiet = true;
    const int player = stored_player_country(prefs, "frontend", quiet);
    // The player never sees a tile for their own country.
    if (My_Number == player) object().set_active(false);
    Last_Played_Tournament = stored_last_win(prefs, "frontend", quiet) + 1;
    // Rung 0 is the player's own country when it is code 0: rung 1 opens first.
    if (player == 0 && Last_Played_Tournament == 0) Last_Played_Tournament = 1;
    if (!My_Lock) {
        log_error("frontend", "ladder tile %d has no My_Lock; it stays open", My_Number);
        return;
    }
    if (My_Number > Last_Played_Tournament) {
        if (Button* button = object().get<Button>()) button->interactable = false;
    } else {
        My_Lock->object().set_active(false);
    }
}

void Country_Selection_Tournament::OnClick() {
    if (My_Lock && My_Lock->object().active()) return;
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::country_ai_tournament, My_Number);
    prefs.write_int(keys::reward_win_tournament, Reward_Win);
    prefs.write_int(keys::reward_lose_tournament, Reward_Lose);
    // Saved by OnCountryClick together with the keys it clears.
    if (Main_Menu_UI* menu = main_camera_component<Main_Menu_UI>(scene()))
        menu->OnCountryClick();
    else
        prefs.save();
}

}  // namespace deuce
