/*
 * Mirrors the match controller's state onto the scoreboard widgets. start() finds the controller
 * on the main camera and sets flags and names once, from the country codes it holds at that
 * moment; update() then refreshes the four texts each frame. The points come from two strings on
 * this component, while the games come straight from the controller's state. Without a controller
 * neither part shows anything.
 */
#include "match/score_system.h"

#include <cstdio>
#include <cstring>

#include "game/main_camera.h"
#include "match/countries_list.h"
#include "match/game_manager.h"
#include "platform/class_info.h"
#include "platform/log.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

// Assigns only on change, so the text's glyph run is not rebuilt every frame.
void show(Text* widget, const char* text) {
    // A widget left unassigned is skipped, so a board may do without some of its texts.
    if (widget && widget->text != text) widget->text = text;
}

void show_games(Text* widget, int games, int total) {
    // Room for the longest case: two ints of 11 characters each, the 3 of the separator and the
    // terminator make 26. Games 2 of 6 reads "2 / 6".
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", games, total);
    show(widget, text);
}

}  // namespace

void Score_System::describe(Describer<Score_System>& d) {
    d.field("Score_Player", &Score_System::Score_Player);
    d.field("Score_AI", &Score_System::Score_AI);
    d.field("T_Score_Player", &Score_System::T_Score_Player);
    d.field("T_Score_AI", &Score_System::T_Score_AI);
    d.field("T_Games_Player", &Score_System::T_Games_Player);
    d.field("T_Games_AI", &Score_System::T_Games_AI);
    d.field("Im_Country_Player", &Score_System::Im_Country_Player);
    d.field("Im_Country_AI", &Score_System::Im_Country_AI);
    d.field("T_Name_Player", &Score_System::T_Name_Player);
    d.field("T_Name_AI", &Score_System::T_Name_AI);
}

void Score_System::start() {
    game_manager_ = main_camera_component<Game_Manager>(scene());
    if (!game_manager_) {
        log_error("match", "Score_System on '%s': no Game_Manager on the main camera; the board stays blank",
                  object().path().c_str());
        return;
    }
    const Countries_List* countries = object().get<Countries_List>();
    if (!countries) {
        log_error("match", "Score_System on '%s': no Countries_List beside it; no flags or names",
                  object().path().c_str());
        // game_manager_ is already set here, so update() still shows points and games without
        // flags or names.
        return;
    }
    // A code outside the lists leaves that picture or name as authored (the lookup logs it).
    if (Im_Country_Player)
        if (const Image* flag = countries->flag(game_manager_->state().Country_Player, "scoreboard"))
            Im_Country_Player->picture = flag;
    if (Im_Country_AI)
        if (const Image* flag = countries->flag(game_manager_->state().Country_AI, "scoreboard"))
            Im_Country_AI->picture = flag;
    if (T_Name_Player)
        if (const std::string* name = countries->name(game_manager_->state().Country_Player, "scoreboard"))
            T_Name_Player->text = *name;
    if (T_Name_AI)
        if (const std::string* name = countries->name(game_manager_->state().Country_AI, "scoreboard"))
            T_Name_AI->text = *name;
}

void Score_System::update() {
    // Null when start() found no controller; that was logged once there, so nothing is repeated
    // each frame.
    if (!game_manager_) return;
    show_games(T_Games_Player, game_manager_->state().Games_Player, game_manager_->state().Total_Games);
    show_games(T_Games_AI, game_manager_->state().Games_AI, game_manager_->state().Total_Games);
    show(T_Score_Player, Score_Player.c_str());
    show(T_Score_AI, Score_AI.c_str());
}

}  // namespace deuce
