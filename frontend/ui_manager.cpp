#include "frontend/ui_manager.h"

#include <cstdio>
#include <limits>
#include <string>

#include "frontend/coins.h"
#include "frontend/loading_bar.h"
#include "frontend/player_record.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "game/player_settings.h"
#include "game/scenes.h"
#include "game/stored_values.h"
#include "match/match_controller.h"
#include "match/match_partners.h"
#include "match/match_tally.h"
#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

constexpr float input_delay = 0.03f;          // the racket stays off this long after a resume
constexpr std::size_t result_line_room = 48;  // "MATCH REWARDS : $" and any int, with room to spare

void set_active(Object* o, bool active) {
    if (o) o->set_active(active);
}

}  // namespace

void UI_Manager::describe(Describer<UI_Manager>& d) {
    d.field("Reward_Win", &UI_Manager::Reward_Win);
    d.field("Reward_Lose", &UI_Manager::Reward_Lose);
    d.field("Current_Money", &UI_Manager::Current_Money);
    d.field("Canvas_InGame", &UI_Manager::Canvas_InGame);
    d.field("Canvas_Pause", &UI_Manager::Canvas_Pause);
    d.field("Canvas_WinLose", &UI_Manager::Canvas_WinLose);
    d.field("Loading_Screen", &UI_Manager::Loading_Screen);
    d.field("T_Result", &UI_Manager::T_Result);
    d.field("T_You_Have", &UI_Manager::T_You_Have);
    d.field("T_Match_Reward", &UI_Manager::T_Match_Reward);
    d.field("Button_Next", &UI_Manager::Button_Next);
    d.op("Show_Win", &UI_Manager::Show_Win);
    d.op("Show_Lose", &UI_Manager::Show_Lose);
    d.op("OnPause", &UI_Manager::OnPause);
    d.op("OnResume", &UI_Manager::OnResume);
    d.op("OnNext", &UI_Manager::OnNext);
    d.op("OnRestart", &UI_Manager::OnRestart);
    d.op("OnMainMenu", &UI_Manager::OnMainMenu);
    d.op("OnStore", &UI_Manager::OnStore);
    d.op("Enable_Input", &UI_Manager::Enable_Input);
    d.op("Restart_Now", &UI_Manager::Restart_Now);
    d.op("Main_Menu_Now", &UI_Manager::Main_Menu_Now);
    d.op("Store_Now", &UI_Manager::Store_Now);
}

void UI_Manager::awake() {
    match_ = match_controller(scene());
    // Before the controller and the scoreboard start: a fresh single match is as long as the
    // player's setting; the tournament keeps the scene's length, extra time the one it carries.
    Prefs& prefs = engine().prefs();
    bool logged_type = false;
    // Extra time goes on with the figures of the games before it; any other match starts afresh.
    continued_ = prefs.read_int(keys::is_extra_time, 0) == 1;
    carried_ = continued_ ? read_carried(prefs) : Match_Tally{};
    follows_length_ =
        stored_match_type(prefs, "frontend", logged_type) == 0 && prefs.read_int(keys::is_extra_time, 0) != 1;
    if (!follows_length_) return;
    length_seen_ = stored_setting(prefs, Setting::Match_Games, logged_games_);
    if (match_) match_->Set_Match_Length(length_seen_);
}

void UI_Manager::follow_match_length() {
    const int wanted = stored_setting(engine().prefs(), Setting::Match_Games, logged_games_);
    if (wanted == length_seen_ || !match_ || match_->state().IsGameOver) return;
    length_seen_ = wanted;
    // Changed in the middle of the match (from the pause overlay): it takes effect at once, but
    // never ends the match on the spot; a side already at the new length plays for one game more.
    const int leader = match_->state().Games_Player > match_->state().Games_AI ? match_->state().Games_Player
                                                                               : match_->state().Games_AI;
    match_->Set_Match_Length(wanted > leader ? wanted : leader + 1);
}

void UI_Manager::start() {
    Prefs& prefs = engine().prefs();
    // Start runs once, so each stored value is said at most once.
    bool logged_type = false;
    bool logged_win = false;
    bool logged_lose = false;
    bool logged_player = false;
    match_type_ = stored_match_type(prefs, "frontend", logged_type);
    // A negative reward would take coins away: it pays nothing instead.
    const Int_Range reward{0, std::numeric_limits<int>::max(), 0, 0};
    const bool tournament = match_type_ == 1;
    Reward_Win = prefs.read_int_in_range(tournament ? "Reward_Win_Tournament" : "Reward_Win_Match", 0, reward,
                                         "frontend", logged_win);
    Reward_Lose = prefs.read_int_in_range(tournament ? "Reward_Lose_Tournament" : "Reward_Lose_Match", 0, reward,
                                          "frontend", logged_lose);
    set_active(Canvas_InGame, false);
    set_active(Canvas_Pause, false);
    set_active(Canvas_WinLose, false);
    set_active(Loading_Screen, false);
    // The result lines are written when the match ends; their room is taken now.
    if (T_Match_Reward) T_Match_Reward->text.reserve(result_line_room);
    if (T_You_Have) T_You_Have->text.reserve(result_line_room);
    // The ladder's last rung is 19, or 18 for a player whose own country is 19.
    const int last = stored_player_country(prefs, "frontend", logged_player) == top_rung ? top_rung - 1 : top_rung;
    const bool is_last = tournament && stored_ladder_rung(prefs, "frontend", logged_rung_) == last;
    prefs.write_int(keys::is_last_tournament, is_last ? 1 : 0);
    // The record's keys exist from now on, so adding the match at its end makes no new ones mid-match.
    write_record(prefs, read_record(prefs));
    if (!continued_) clear_carried(prefs);
    // Those took the room kept for keys first written in play (the ladder's first win): take more.
    prefs.make_room();
    prefs.save();
    default_time_scale_ = clock().time_scale();
    focus_losses_seen_ = engine().app().focus_losses();
}

void UI_Manager::update() {
    // A win is the player's the moment the deciding point is scored: paid and saved now, so that
    // nothing before the result screen (a way out of the pause overlay, the game closed) loses it.
    if (!paid_ && match_ && match_->state().IsGameOver && match_->state().MatchResults == Match_Results::PlayerWin)
        pay_win();
    if (follows_length_) follow_match_length();
    const int losses = engine().app().focus_losses();
    if (losses == focus_losses_seen_) return;
    focus_losses_seen_ = losses;
    // Away from the game in the middle of play: pause as the pause control would. Results and a
    // scene about to be replaced stay as they are.
    if (!paused() && !result_shown_ && !(Loading_Screen && Loading_Screen->active_self())) OnPause();
}

bool UI_Manager::paused() const { return Canvas_Pause && Canvas_Pause->active_self(); }

void UI_Manager::show_result(int reward) {
    // The coin line and the reward line.
    char line[result_line_room];
    if (T_Match_Reward) {
        std::snprintf(line, sizeof line, "MATCH REWARDS : $%d", reward);
        T_Match_Reward->text.assign(line);
    }
    if (T_You_Have) {
        std::snprintf(line, sizeof line, "YOU HAVE : $%d", Current_Money);
        T_You_Have->text.assign(line);
    }
    set_active(Canvas_InGame, false);
    set_active(Canvas_WinLose, true);
    result_shown_ = true;
}

void UI_Manager::Show_Win() {
    pay_win();
    if (finished_ladder_) {
        set_active(Button_Next, false);
        if (T_Result) T_Result->text = "CONGRATULATIONS \n YOU WIN THE \n TOURNAMENT";
    } else if (T_Result) {
        T_Result->text = "CONGRATULATIONS \n YOU WIN";
    }
    show_result(Reward_Win);
}

void UI_Manager::pay_win() {
    // Once a match: the win shown after it was paid pays nothing more.
    if (paid_) return;
    paid_ = true;
    Prefs& prefs = engine().prefs();
    const bool tournament = match_ && match_->state().Match_Type == 1;
    const int position = stored_ladder_rung(prefs, "frontend", logged_rung_);
    // Past the top rung there is no next match: a win there finishes the ladder too (a player of
    // country 19 reaches rung 19 after the ladder's last rung, 18).
    finished_ladder_ = prefs.read_int(keys::is_last_tournament, 0) == 1 || (tournament && position >= top_rung);
    if (tournament && position > stored_last_win(prefs, "frontend", logged_last_win_)) {
        prefs.write_int(keys::country_tournament_last_win, position);
        log_info("frontend", "Saved : %d", position);
    }
    Current_Money = add_coins(read_coins(prefs, logged_coins_), Reward_Win);
    prefs.write_int(keys::current_money, Current_Money);
    add_to_record(true);
    // Progress, coins and the record in one commit: a crash keeps all or none.
    prefs.save();
}

void UI_Manager::Show_Lose() {
    pay_lose();
    set_active(Button_Next, false);
    if (T_Result) T_Result->text = "OOPS!!\n YOU LOSE";
    show_result(Reward_Lose);
}

void UI_Manager::pay_lose() {
    if (paid_) return;
    paid_ = true;
    Prefs& prefs = engine().prefs();
    Current_Money = add_coins(read_coins(prefs, logged_coins_), Reward_Lose);
    prefs.write_int(keys::current_money, Current_Money);
    add_to_record(false);
    prefs.save();
}

void UI_Manager::add_to_record(bool won) {
    Prefs& prefs = engine().prefs();
    const bool tournament = match_ ? match_->state().Match_Type == 1 : match_type_ == 1;
    bool logged_level = false;
    const int kind = tournament ? record_tournament : stored_difficulty(prefs, 0, "frontend", logged_level);
    const int rung = tournament ? stored_ladder_rung(prefs, "frontend", logged_rung_) : -1;
    Player_Record record = read_record(prefs);
    add_match(record, kind, won, rung, joined(carried_, match_ ? match_->tally() : Match_Tally{}));
    write_record(prefs, record);
    clear_carried(prefs);
}

void UI_Manager::OnPause() {
    // A second pause would take the frozen scale for the one to restore.
    if (paused()) return;
    if (Match_Input* input = main_camera_component<Match_Input>(scene())) input->set_enabled(false);
    default_time_scale_ = clock().time_scale();
    clock().set_time_scale(0.0f);
    set_active(Canvas_InGame, false);
    set_active(Canvas_Pause, true);
}

void UI_Manager::OnResume() {
    clock().set_time_scale(default_time_scale_);
    set_active(Canvas_InGame, true);
    set_active(Canvas_Pause, false);
    // After the time scale is back, or the delay would never run out.
    invoke("Enable_Input", input_delay);
}

void UI_Manager::Enable_Input() {
    if (Match_Input* input = main_camera_component<Match_Input>(scene())) input->set_enabled(true);
}

void UI_Manager::leave(const char* step) {
    // Leaving a finished match before its result screen still settles it. A lost match is final
    // unless this reload is its extra time, whose keys the video offer has just written.
    if (!paid_ && match_ && match_->state().IsGameOver) {
        if (match_->state().MatchResults == Match_Results::PlayerWin) {
            pay_win();
        } else if (engine().prefs().read_int(keys::is_extra_time, 0) != 1) {
            pay_lose();
        } else {
            // Extra time: the match goes on in the reloaded scene, with the figures so far.
            Prefs& prefs = engine().prefs();
            write_carried(prefs, joined(carried_, match_->tally()));
            prefs.save();
        }
    }
    // From the pause overlay the clock is frozen: the delayed load needs it running.
    clock().set_time_scale(default_time_scale_);
    set_active(Loading_Screen, true);
    invoke(step, loading_delay);
}

void UI_Manager::OnNext() {
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::country_ai_tournament, stored_ladder_rung(prefs, "frontend", logged_rung_) + 1);
    prefs.save();
    OnRestart();
}

void UI_Manager::OnRestart() { leave("Restart_Now"); }
void UI_Manager::OnMainMenu() { leave("Main_Menu_Now"); }
void UI_Manager::OnStore() { leave("Store_Now"); }

void UI_Manager::Restart_Now() { engine().load_scene(engine().scene_index()); }
void UI_Manager::Main_Menu_Now() { engine().load_scene(scenes::main_menu); }
void UI_Manager::Store_Now() { engine().load_scene(scenes::store); }

}  // namespace deuce
