/*
 * Steps the player through the menu's panels and leaves the set-up of the next match in the
 * preference store before a scene is loaded. start() restores the stored choices and shows them;
 * the switch and the arrows then write each change back at once. OnPlay_Match adds the opponent
 * and passes on to OnCountryClick, which saves and starts a delayed Load_Match. Match_Type picks
 * the branch: 0 for a single match, 1 for the ladder. Scene loads wait for loading_delay behind
 * the loading screen.
 */
#include "frontend/main_menu_ui.h"

#include <string>

#include "frontend/country_selection_tournament.h"
#include "frontend/loading_bar.h"
#include "game/keys.h"
#include "game/scenes.h"
#include "game/stored_values.h"
#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

void set_active(Object* o, bool active) {
    if (o) o->set_active(active);
}

// Searches depth first, the object itself before its children, and returns the first tile whose
// My_Number is the rung. An object holding a tile of another number still has its children
// searched; null means no tile matched.
Country_Selection_Tournament* find_tile(Object& o, int rung) {
    Country_Selection_Tournament* tile = o.get<Country_Selection_Tournament>();
    if (tile && tile->My_Number == rung) return tile;
    for (Object* child : o.children())
        if (Country_Selection_Tournament* found = find_tile(*child, rung)) return found;
    return nullptr;
}

}  // namespace

void Main_Menu_UI::describe(Describer<Main_Menu_UI>& d) {
    d.field("Panel_Main_Menu", &Main_Menu_UI::Panel_Main_Menu);
    d.field("Panel_Match_Selection", &Main_Menu_UI::Panel_Match_Selection);
    d.field("Section_Countries", &Main_Menu_UI::Section_Countries);
    d.field("Section_Difficulty", &Main_Menu_UI::Section_Difficulty);
    d.field("Image_Vs", &Main_Menu_UI::Image_Vs);
    d.field("Image_Tournament", &Main_Menu_UI::Image_Tournament);
    d.field("Loading_Screen", &Main_Menu_UI::Loading_Screen);
    d.field("Reward_Easy_Win", &Main_Menu_UI::Reward_Easy_Win);
    d.field("Reward_Medium_Win", &Main_Menu_UI::Reward_Medium_Win);
    d.field("Reward_Hard_Win", &Main_Menu_UI::Reward_Hard_Win);
    d.field("Reward_Easy_Lose", &Main_Menu_UI::Reward_Easy_Lose);
    d.field("Reward_Medium_Lose", &Main_Menu_UI::Reward_Medium_Lose);
    d.field("Reward_Hard_Lose", &Main_Menu_UI::Reward_Hard_Lose);
    d.field("Difficulty_Number", &Main_Menu_UI::Difficulty_Number);
    d.field("Match_Type", &Main_Menu_UI::Match_Type);
    d.field("T_Reward", &Main_Menu_UI::T_Reward);
    d.field("T_Difficulty", &Main_Menu_UI::T_Difficulty);
    d.field("Panel_Select_Tournament", &Main_Menu_UI::Panel_Select_Tournament);
    d.field("Panel_Select_Vs", &Main_Menu_UI::Panel_Select_Vs);
    d.field("Panel_Select_Match_Type", &Main_Menu_UI::Panel_Select_Match_Type);
    d.field("DifficultyType", &Main_Menu_UI::DifficultyType);

    d.op("OnPlay_Menu", &Main_Menu_UI::OnPlay_Menu);
    d.op("OnMainMenu", &Main_Menu_UI::OnMainMenu);
    d.op("Set_Type_Tournament", &Main_Menu_UI::Set_Type_Tournament);
    d.op("Set_Type_Vs", &Main_Menu_UI::Set_Type_Vs);
    d.op("OnDifficulty_Rookie", &Main_Menu_UI::OnDifficulty_Rookie);
    d.op("OnDifficulty_Experienced", &Main_Menu_UI::OnDifficulty_Experienced);
    d.op("OnDifficulty_Pro", &Main_Menu_UI::OnDifficulty_Pro);
    d.op("Swap_Match_Type", &Main_Menu_UI::Swap_Match_Type);
    d.op("Difficulty_Next", &Main_Menu_UI::Difficulty_Next);
    d.op("Difficulty_Previous", &Main_Menu_UI::Difficulty_Previous);
    d.op("OnPlay_Match", &Main_Menu_UI::OnPlay_Match);
    d.op("OnCountryClick", &Main_Menu_UI::OnCountryClick);
    d.op("OnStore", &Main_Menu_UI::OnStore);
    d.op("OnExit", &Main_Menu_UI::OnExit);
    // Load_Match and Load_Store are registered under the very names that OnCountryClick and
    // OnStore pass to invoke(), so a rename has to change both places.
    d.op("Load_Match", &Main_Menu_UI::Load_Match);
    d.op("Load_Store", &Main_Menu_UI::Load_Store);
}

// The player's country is stepped over first and the wrap applied after. For player 5 and previous
// 4, 5 becomes 6; for player 19 and previous 18, 19 becomes 20 and wraps to 0.
int Main_Menu_UI::next_opponent(int previous, int player) {
    int next = previous + 1;
    if (next == player) next = previous + 2;
    if (next >= country_count) next = 0;
    // The wrap can land on the player's own country too (a player of country 0 after 19).
    if (next == player) next = next + 1 < country_count ? next + 1 : 0;
    return next;
}

// Besides setting the panels, this writes to the store: arrow_to() saves the difficulty and its
// two rewards, so they are there even if no arrow is pressed. The match type is read here but not
// written until it is chosen, swapped or played.
void Main_Menu_UI::start() {
    set_active(Panel_Main_Menu, true);
    set_active(Panel_Match_Selection, false);
    set_active(Loading_Screen, false);
    set_active(Panel_Select_Match_Type, false);
    set_active(Panel_Select_Vs, false);
    set_active(Panel_Select_Tournament, false);
    Prefs& prefs = engine().prefs();
    // The tournament until a type was ever chosen.
    bool logged_type = false;
    Match_Type = prefs.has_key(keys::match_type) ? stored_match_type(prefs, "frontend", logged_type) : 1;
    // The switch and the difficulty line show what play will start: the stored match type and
    // the stored difficulty (the scene's until one was chosen), with that difficulty's rewards.
    Set_Match_Type();
    arrow_to(stored_difficulty(prefs, static_cast<int>(DifficultyType), "frontend", logged_difficulty_));
    // The ladder's tiles read these quietly; a bad value is said here, once.
    stored_player_country(prefs, "frontend", logged_player_);
    stored_last_win(prefs, "frontend", logged_last_win_);
}

void Main_Menu_UI::OnPlay_Menu() {
    set_active(Panel_Main_Menu, false);
    set_active(Panel_Match_Selection, true);
    set_active(Panel_Select_Match_Type, true);
}

// Works as a back button of two steps. With the type choice showing it returns to the main panel;
// from the ladder or the single-match panel it returns to the type choice. The test has to come
// before the panels change, as it reads which step is on show.
void Main_Menu_UI::OnMainMenu() {
    if (Panel_Select_Match_Type && Panel_Select_Match_Type->active()) {
        set_active(Panel_Main_Menu, true);
        set_active(Panel_Match_Selection, false);
    } else {
        set_active(Panel_Select_Match_Type, true);
    }
    set_active(Panel_Select_Tournament, false);
    set_active(Panel_Select_Vs, false);
}

void Main_Menu_UI::Set_Type_Tournament() {
    set_active(Panel_Select_Match_Type, false);
    set_active(Panel_Select_Vs, false);
    set_active(Panel_Select_Tournament, true);
    Match_Type = 1;
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::match_type, 1);
    prefs.save();
}

void Main_Menu_UI::Set_Type_Vs() {
    set_active(Panel_Select_Match_Type, false);
    set_active(Panel_Select_Vs, true);
    set_active(Panel_Select_Tournament, false);
    Match_Type = 0;
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::match_type, 0);
    prefs.save();
}

// Unlike the arrows, which change what is shown and stored, a level picked here goes straight on
// to OnPlay_Match. The writes come first so that the save in OnCountryClick takes them in.
void Main_Menu_UI::choose_difficulty(int level, int win, int lose) {
    Difficulty_Number = level;
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::match_difficulty, level);
    prefs.write_int(keys::reward_win_match, win);
    prefs.write_int(keys::reward_lose_match, lose);
    // Saved with the match set-up in one commit.
    OnPlay_Match();
}

void Main_Menu_UI::OnDifficulty_Rookie() { choose_difficulty(0, Reward_Easy_Win, Reward_Easy_Lose); }
void Main_Menu_UI::OnDifficulty_Experienced() { choose_difficulty(1, Reward_Medium_Win, Reward_Medium_Lose); }
void Main_Menu_UI::OnDifficulty_Pro() { choose_difficulty(2, Reward_Hard_Win, Reward_Hard_Lose); }

void Main_Menu_UI::Swap_Match_Type() {
    Match_Type = Match_Type == 0 ? 1 : 0;
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::match_type, Match_Type);
    prefs.save();
    Set_Match_Type();
}

void Main_Menu_UI::Set_Match_Type() {
    const bool tournament = Match_Type != 0;
    set_active(Section_Countries, tournament);
    set_active(Image_Tournament, tournament);
    set_active(Section_Difficulty, !tournament);
    set_active(Image_Vs, !tournament);
}

void Main_Menu_UI::Difficulty_Next() {
    // From the difficulty on show, not from the last one played.
    switch (DifficultyType) {
        case Difficulty_Type::Easy:
            arrow_to(1);
            break;
        case Difficulty_Type::Medium:
            arrow_to(2);
            break;
        default:
            arrow_to(0);
            break;
    }
}

void Main_Menu_UI::Difficulty_Previous() {
    switch (DifficultyType) {
        case Difficulty_Type::Easy:
            arrow_to(2);
            break;
        case Difficulty_Type::Medium:
            arrow_to(0);
            break;
        // Hard is the default case: it steps down to 1, Medium, while Easy above wraps round to 2.
        default:
            arrow_to(1);
            break;
    }
}

// Difficulty_Number must be set before Set_Reward(), which reads it to choose the label and the
// rewards. The cast relies on the enum's values being the stored levels 0, 1 and 2.
void Main_Menu_UI::arrow_to(int level) {
    Difficulty_Number = level;
    engine().prefs().write_int(keys::match_difficulty, level);
    DifficultyType = static_cast<Difficulty_Type>(level);
    // Set_Reward saves, for the difficulty and the rewards together.
    Set_Reward();
}

// Difficulty_Number decides and DifficultyType is brought in line with it; a number other than 0
// or 1 counts as Hard. With 1, the label reads EXPERIENCED and the medium pair of rewards is
// stored. The store is written even when the text widgets are missing.
void Main_Menu_UI::Set_Reward() {
    if (Difficulty_Number == 0) {
        DifficultyType = Difficulty_Type::Easy;
        if (T_Difficulty) T_Difficulty->text = "ROOKIE";
    } else if (Difficulty_Number == 1) {
        DifficultyType = Difficulty_Type::Medium;
        if (T_Difficulty) T_Difficulty->text = "EXPERIENCED";
    } else {
        DifficultyType = Difficulty_Type::Hard;
        if (T_Difficulty) T_Difficulty->text = "PROFESSIONAL";
    }
    int win = Reward_Easy_Win;
    int lose = Reward_Easy_Lose;
    if (DifficultyType == Difficulty_Type::Medium) {
        win = Reward_Medium_Win;
        lose = Reward_Medium_Lose;
    } else if (DifficultyType == Difficulty_Type::Hard) {
        win = Reward_Hard_Win;
        lose = Reward_Hard_Lose;
    }
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::reward_win_match, win);
    prefs.write_int(keys::reward_lose_match, lose);
    prefs.save();
    if (T_Reward) T_Reward->text = "$" + std::to_string(win);
}

Country_Selection_Tournament* Main_Menu_UI::tile_for(int rung) const {
    return Panel_Select_Tournament ? find_tile(*Panel_Select_Tournament, rung) : nullptr;
}

// Match_Type is not touched, since OnPlay_Match calls this when it is already 1.
void Main_Menu_UI::show_ladder() {
    set_active(Panel_Main_Menu, false);
    set_active(Panel_Match_Selection, true);
    set_active(Panel_Select_Match_Type, false);
    set_active(Panel_Select_Vs, false);
    set_active(Panel_Select_Tournament, true);
}

void Main_Menu_UI::OnPlay_Match() {
    Prefs& prefs = engine().prefs();
    if (Match_Type == 1) {
        // The next rung is one above the last one won: after rung 4 the player meets rung 5. After
        // 19 the sum is 20, past top_rung, and the branch below returns before writing an opponent
        // or loading anything.
        const int rung = stored_last_win(prefs, "frontend", logged_last_win_) + 1;
        if (rung > top_rung) {
            // The whole ladder is won and there is no rung 20: every tile is open, so the player
            // picks the match to play again.
            log_info("frontend", "the ladder is complete; showing it instead of asking for rung %d", rung);
            show_ladder();
            return;
        }
        prefs.write_int(keys::country_ai_tournament, rung);
        // The rung's own tile sets the rewards, as a tap on it would.
        if (Country_Selection_Tournament* tile = tile_for(rung)) {
            prefs.write_int(keys::reward_win_tournament, tile->Reward_Win);
            prefs.write_int(keys::reward_lose_tournament, tile->Reward_Lose);
        }
    } else {
        const int player = stored_player_country(prefs, "frontend", logged_player_);
        const int previous = stored_match_opponent(prefs, player, "frontend", logged_opponent_);
        // The opponent moves on when play starts, not when a match is won, so the next start steps
        // on from the one stored here.
        prefs.write_int(keys::country_ai_match, next_opponent(previous, player));
    }
    // The match scene plays the type shown here, also before the switch was ever touched.
    prefs.write_int(keys::match_type, Match_Type);
    // OnCountryClick saves everything written here with its own keys.
    OnCountryClick();
}

// Zeroes three values an earlier match may have left, then saves before the delayed load, so the
// next scene starts from a committed store. That one save also commits what OnPlay_Match and
// choose_difficulty() wrote on the way here.
void Main_Menu_UI::OnCountryClick() {
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::is_extra_time, 0);
    prefs.write_int(keys::game_player, 0);
    prefs.write_int(keys::game_ai, 0);
    prefs.save();
    set_active(Loading_Screen, true);
    // The delay is the same constant Loading_Bar takes as its default Duration, 0.2 seconds, so a
    // bar left at that default fills as the scene changes.
    invoke("Load_Match", loading_delay);
}

void Main_Menu_UI::OnStore() {
    set_active(Loading_Screen, true);
    invoke("Load_Store", loading_delay);
}

void Main_Menu_UI::OnExit() { engine().app().quit(); }

void Main_Menu_UI::Load_Match() { engine().load_scene(scenes::match); }
void Main_Menu_UI::Load_Store() { engine().load_scene(scenes::store); }

}  // namespace deuce
