// Tennis scoring, faults, service rotation and the end of the match.
#include <string>

#include "match/countries_list.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/notification_manager.h"
#include "match/score_system.h"
#include "match/service_manager.h"
#include "match/winning_celebration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/rewarded_video.h"

namespace deuce {

namespace {

const char* score_text(Score_Value v) {
    switch (v) {
        case Score_Value::Score_0:
            return "0";
        case Score_Value::Score_15:
            return "15";
        case Score_Value::Score_30:
            return "30";
        case Score_Value::Score_40:
            return "40";
        case Score_Value::Advance:
            return "Advance";
    }
    return "";
}

}  // namespace

const char* Game_Manager::country_name(int code) const {
    const std::vector<std::string>& names = CL->Country_Names;
    if (code < 0 || code >= static_cast<int>(names.size())) {
        log_warning("match", "country code %d has no name in the country list", code);
        return "";
    }
    return names[static_cast<std::size_t>(code)].c_str();
}

std::string_view Game_Manager::banner_text(std::string_view first, std::string_view second) {
    banner_.assign(first);
    banner_.append(second);
    return banner_;
}

void Game_Manager::On_Scored(std::string_view Player_Type, bool isDoubleFault) {
    if (!ready_) return;
    set_ball_drag(0.5f);

    const bool player_won = is_player_side(Player_Type);
    tally_.note_point(player_won, ServicePlayer == Service_Player::Player, isDoubleFault);
    Score_Value& w = player_won ? Score_Player : Score_AI;
    Score_Value& o = player_won ? Score_AI : Score_Player;
    std::string& w_text = player_won ? SS->Score_Player : SS->Score_AI;
    std::string& o_text = player_won ? SS->Score_AI : SS->Score_Player;
    const int w_code = player_won ? Country_Player : Country_AI;
    const std::string_view name = country_name(w_code);

    bool game_won = false;
    if (w == Score_Value::Score_0) {
        w = Score_Value::Score_15;
        w_text = "15";
        NM->Show_Notification(banner_text(name, " 15"));
        VS->Play_Voice_Score(w_code, 0);
    } else if (w == Score_Value::Score_15) {
        w = Score_Value::Score_30;
        w_text = "30";
        NM->Show_Notification(banner_text(name, " 30"));
        VS->Play_Voice_Score(w_code, 1);
    } else if (w == Score_Value::Score_30 && o == Score_Value::Score_40) {
        w = Score_Value::Score_40;
        w_text = "40";
        NM->Show_Notification(banner_text(name, " 40"));
        VS->Play_Voice_Score(4);  // deuce
    } else if (w == Score_Value::Score_30 && o < Score_Value::Score_40) {
        w = Score_Value::Score_40;
        w_text = "40";
        NM->Show_Notification(banner_text(name, " 40"));
        VS->Play_Voice_Score(w_code, 2);
    } else if (w == Score_Value::Score_40 && (o == Score_Value::Score_40 || o == Score_Value::Advance)) {
        // From advantage down the other side takes the advantage at once: no second deuce.
        w = Score_Value::Advance;
        o = Score_Value::Score_40;
        o_text = "40";
        w_text = "Advance";
        NM->Show_Notification(banner_text(name, " ADVANCE"));
        VS->Play_Voice_Score(w_code, 3);
    } else if ((w == Score_Value::Score_40 && o < Score_Value::Score_40) || w == Score_Value::Advance) {
        game_won = true;
        On_Game_Complete(player_won ? "Player" : "AI");
    }

    log_point(player_won, isDoubleFault, game_won);

    BC_AI->set_enabled(false);
    BC_Player->set_enabled(false);
    Score_Triggers->set_active(false);
    // No serve is in progress between points: a dead ball rolling into a box is no fault.
    SM->Stop_Judging();
    GameStatus = Game_State::Scored;
    lastHit = Last_Hit::None;
    On_GameState_Change();

    // A double fault that ends a game goes on to the replay like any game-winning point.
    if (isDoubleFault && !game_won)
        invoke("Set_Same_Service", 3.5f);
    else
        invoke("Check_For_Next_Service", 3.0f);
}

void Game_Manager::log_point(bool player_won, bool double_fault, bool game_won) const {
    const char* side = player_won ? "player" : "opponent";
    const char* how = double_fault ? " on a double fault" : "";
    if (!game_won) {
        log_info("match", "point to the %s%s: %s-%s, games %d-%d", side, how, score_text(Score_Player),
                 score_text(Score_AI), Games_Player, Games_AI);
        return;
    }
    log_info("match", "%s to the %s%s: games %d-%d", IsGameOver ? "game and match" : "game", side, how, Games_Player,
             Games_AI);
}

void Game_Manager::On_Game_Complete(std::string_view Player) {
    GameStatus = Game_State::Game_Complete;
    On_GameState_Change();
    Score_Player = Score_Value::Score_0;
    Score_AI = Score_Value::Score_0;
    SS->Score_Player = score_text(Score_Player);
    SS->Score_AI = score_text(Score_AI);

    const bool player_won = is_player_side(Player);
    int& games = player_won ? Games_Player : Games_AI;
    ++games;
    if (games == Total_Games) {
        On_Match_Complete(Player);
    } else {
        const int code = player_won ? Country_Player : Country_AI;
        VS->Play_Game_Sound(code);
        NM->Show_Notification(banner_text("GAME ", country_name(code)));
        ServicePlayer = ServicePlayer == Service_Player::Player ? Service_Player::AI : Service_Player::Player;
    }

    invoke("Stop_Recording_Replay_Data", Delay_Stop_Recording);
    invoke("Prepare_Replay_To_Show", Delay_Stop_Recording + Delay_Prepare_Replay);
    invoke("Play_Replay", Delay_Stop_Recording + Delay_Prepare_Replay + Delay_Show_Replay);
}

void Game_Manager::On_Match_Complete(std::string_view Player) {
    IsGameOver = true;
    if (is_player_side(Player)) {
        MatchResults = Match_Results::PlayerWin;
        VS->Play_Win_Voice(Country_Player);
        NM->Show_Notification(banner_text(country_name(Country_Player), " WON THE MATCH"));
        if (Winning_Celebration* celebration = object().get<Winning_Celebration>()) celebration->Start_Celebration();
        log_info("match", "Player won the match");
    } else {
        MatchResults = Match_Results::AIWin;
        NM->Show_Notification(banner_text(country_name(Country_AI), " WON THE MATCH"));
        VS->Play_Win_Voice(Country_AI);
        log_info("match", "Computer won the match");
    }
}

void Game_Manager::On_Fault() {
    if (!ready_) return;
    log_info("match", "fault on the %s's serve", ServicePlayer == Service_Player::Player ? "player" : "opponent");
    tally_.note_fault();
    NM->Show_Notification("FAULT", true);
    VS->Play_Fault_Voice();
    BC_AI->set_enabled(false);
    BC_Player->set_enabled(false);
    Score_Triggers->set_active(false);
    // Stored without the entry step: the state stays Scored until the repeat is struck.
    GameStatus = Game_State::Scored;
    lastHit = Last_Hit::None;
    invoke("Set_Same_Service", 3.0f);
}

void Game_Manager::On_DoubleFault(std::string_view Player_Name) {
    if (!ready_) return;
    VS->Play_Double_Fault_Voice();
    On_Scored(Player_Name, true);
}

void Game_Manager::Set_Same_Service() {
    if (ServicePlayer == Service_Player::AI) {
        // The opponent's serve is repeated as its own: its side, its racket on 4 s in, its call. The
        // state says a serve is pending so that its racket stays at the serve spot.
        SM->Repeat_AI_Service();
        BC_Player->set_enabled(true);
        IS->set_enabled(true);
        Score_Triggers->set_active(false);
        Ball->set_active(true);
        GameStatus = Game_State::Service_AI;
        VS->Play_Service_Sound(Country_AI);
        set_ball_drag(0.0f);
        return;
    }
    if (serviceSide_Player == Service_Side::Right)
        SM->Set_Player_Service_Right();
    else
        SM->Set_Player_Service_Left();
    BC_AI->set_enabled(true);
    BC_Player->set_enabled(true);
    IS->set_enabled(true);
    Score_Triggers->set_active(false);
    Ball->set_active(true);
    VS->Play_Service_Sound(Country_Player);
    set_ball_drag(0.0f);
}

void Game_Manager::Check_For_Next_Service() {
    // After a game-winning point the recorder is stopped and the replay's end takes over.
    if (RS->recording()) Set_Next_Service(false);
}

void Game_Manager::Set_Next_Service(bool fromReplay) {
    if (!ready_) return;
    if (!IsGameOver) {
        schedule_service(fromReplay ? Delay_Resume_Game * 0.3f : Delay_Notification + Delay_Voice + Delay_Resume_Game);
        return;
    }

    log_info("match", "Game is over.. So next service will not be called");
    RS->clear_court();
    Object* rig = CamParent_Start->parent();
    const Vec3 e = rig->euler();
    rig->set_euler(Vec3(-5.0f, e.y, e.z));
    mount_camera(CamParent_Start);
    Player_Side->set_active(true);

    if (MatchResults == Match_Results::PlayerWin) {
        invoke("Show_Win_UI", Delay_WinLose_UI);
        return;
    }
    Prefs& prefs = engine().prefs();
    if (engine().rewarded_video().is_ready("rewardedVideo") && prefs.read_int("IsVideoAsked", 0) == 0) {
        VAG->Show_Panel_Prompt();
        prefs.write_int("IsVideoAsked", 1);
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
