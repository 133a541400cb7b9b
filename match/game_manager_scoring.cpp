// Tennis scoring, faults, service rotation and the end of the match; what the banner, the announcer
// and the scoreboard make of them is in game_manager_calls.cpp.
#include <string>

#include "game/keys.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/score_ladder.h"
#include "match/score_system.h"
#include "match/service_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/rewarded_video.h"

namespace deuce {

void Game_Manager::On_Scored(std::string_view Player_Type, bool isDoubleFault) {
    if (!ready_) return;
    set_ball_drag(0.5f);

    const bool player_won = is_player_side(Player_Type);
    tally_.note_point(player_won, state_.ServicePlayer == Service_Player::Player, isDoubleFault);
    Score_Value& w = player_won ? state_.Score_Player : state_.Score_AI;
    Score_Value& o = player_won ? state_.Score_AI : state_.Score_Player;
    const Point_Score after = score_point(w, o);
    w = after.winner;
    o = after.other;
    const bool game_won = after.call == Point_Call::Game;
    if (game_won)
        On_Game_Complete(player_won ? "Player" : "AI");
    else if (after.call != Point_Call::None)
        show_point(player_won, after.call);

    log_point(player_won, isDoubleFault, game_won);

    BC_AI->set_enabled(false);
    BC_Player->set_enabled(false);
    Score_Triggers->set_active(false);
    // No serve is in progress between points: a dead ball rolling into a box is no fault.
    service_manager_->Stop_Judging();
    state_.GameStatus = Game_State::Scored;
    state_.lastHit = Last_Hit::None;
    On_GameState_Change();

    // A double fault that ends a game goes on to the replay like any game-winning point.
    if (isDoubleFault && !game_won)
        invoke("Set_Same_Service", Delay_After_Double_Fault);
    else
        invoke("Check_For_Next_Service", Delay_After_Point);
}

void Game_Manager::log_point(bool player_won, bool double_fault, bool game_won) const {
    const char* side = player_won ? "player" : "opponent";
    const char* how = double_fault ? " on a double fault" : "";
    if (!game_won) {
        log_info("match", "point to the %s%s: %s-%s, games %d-%d", side, how, score_text(state_.Score_Player),
                 score_text(state_.Score_AI), state_.Games_Player, state_.Games_AI);
        return;
    }
    log_info("match", "%s to the %s%s: games %d-%d", state_.IsGameOver ? "game and match" : "game", side, how,
             state_.Games_Player, state_.Games_AI);
}

void Game_Manager::On_Game_Complete(std::string_view Player) {
    state_.GameStatus = Game_State::Game_Complete;
    On_GameState_Change();
    state_.Score_Player = Score_Value::Score_0;
    state_.Score_AI = Score_Value::Score_0;
    show_scoreboard();

    const bool player_won = is_player_side(Player);
    int& games = player_won ? state_.Games_Player : state_.Games_AI;
    ++games;
    if (games == state_.Total_Games) {
        On_Match_Complete(Player);
    } else {
        show_game(player_won);
        state_.ServicePlayer =
            state_.ServicePlayer == Service_Player::Player ? Service_Player::AI : Service_Player::Player;
    }

    invoke("Stop_Recording_Replay_Data", Delay_Stop_Recording);
    invoke("Prepare_Replay_To_Show", Delay_Stop_Recording + Delay_Prepare_Replay);
    invoke("Play_Replay", Delay_Stop_Recording + Delay_Prepare_Replay + Delay_Show_Replay);
}

void Game_Manager::On_Match_Complete(std::string_view Player) {
    state_.IsGameOver = true;
    const bool player_won = is_player_side(Player);
    state_.MatchResults = player_won ? Match_Results::PlayerWin : Match_Results::AIWin;
    show_match(player_won);
}

void Game_Manager::On_Fault() {
    if (!ready_) return;
    log_info("match", "fault on the %s's serve",
             state_.ServicePlayer == Service_Player::Player ? "player" : "opponent");
    tally_.note_fault();
    show_fault();
    BC_AI->set_enabled(false);
    BC_Player->set_enabled(false);
    Score_Triggers->set_active(false);
    // Stored without the entry step: the point is on hold until Set_Same_Service sets the serve up again.
    state_.GameStatus = Game_State::Scored;
    state_.lastHit = Last_Hit::None;
    invoke("Set_Same_Service", Delay_After_Fault);
}

void Game_Manager::On_DoubleFault(std::string_view Player_Name) {
    if (!ready_) return;
    show_double_fault();
    On_Scored(Player_Name, true);
}

void Game_Manager::Set_Same_Service() {
    if (state_.ServicePlayer == Service_Player::AI) {
        // The opponent's serve is repeated as its own: its side, its racket on 4 s in, its call. The
        // state says a serve is pending so that its racket stays at the serve spot.
        service_manager_->Repeat_AI_Service();
        BC_Player->set_enabled(true);
        IS->set_enabled(true);
        Score_Triggers->set_active(false);
        Ball->set_active(true);
        state_.GameStatus = Game_State::Service_AI;
        announcer_->Play_Service_Sound(state_.Country_AI);
        set_ball_drag(0.0f);
        return;
    }
    if (state_.serviceSide_Player == Service_Side::Right)
        service_manager_->Set_Player_Service_Right();
    else
        service_manager_->Set_Player_Service_Left();
    BC_AI->set_enabled(true);
    BC_Player->set_enabled(true);
    IS->set_enabled(true);
    Score_Triggers->set_active(false);
    Ball->set_active(true);
    // A serve is pending again, as at any serve: the prompt that teaches it and the opponent's
    // racket, which stands still for it, both go by the state.
    state_.GameStatus = Game_State::Service_Player;
    announcer_->Play_Service_Sound(state_.Country_Player);
    set_ball_drag(0.0f);
}

void Game_Manager::Check_For_Next_Service() {
    // After a game-winning point the recorder is stopped and the replay's end takes over.
    if (replay_->recording()) Set_Next_Service(false);
}

void Game_Manager::Set_Next_Service(bool fromReplay) {
    if (!ready_) return;
    if (!state_.IsGameOver) {
        schedule_service(fromReplay ? Delay_Resume_Game * 0.3f : Delay_Notification + Delay_Voice + Delay_Resume_Game);
        return;
    }

    log_info("match", "Game is over.. So next service will not be called");
    replay_->clear_court();
    Object* rig = CamParent_Start->parent();
    const Vec3 e = rig->euler();
    rig->set_euler(Vec3(-5.0f, e.y, e.z));
    mount_camera(CamParent_Start);
    Player_Side->set_active(true);

    if (state_.MatchResults == Match_Results::PlayerWin) {
        invoke("Show_Win_UI", Delay_WinLose_UI);
        return;
    }
    Prefs& prefs = engine().prefs();
    if (engine().rewarded_video().is_ready("rewardedVideo") && prefs.read_int(keys::is_video_asked, 0) == 0) {
        extra_time_->Show_Panel_Prompt();
        prefs.write_int(keys::is_video_asked, 1);
        prefs.save();
        return;
    }
    invoke("Show_Lose_UI", 1.0f);
}

void Game_Manager::Show_Win_UI() {
    if (Match_Screens* ui = object().get<Match_Screens>()) ui->Show_Win();
}

void Game_Manager::Show_Lose_UI() {
    if (Match_Screens* ui = object().get<Match_Screens>()) ui->Show_Lose();
}

}  // namespace deuce
