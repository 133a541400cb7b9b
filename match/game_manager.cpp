// The controller's start-up, state machine, opening sequence and replay hooks. Scoring and the end of
// the match are in game_manager_scoring.cpp.
#include "match/game_manager.h"

#include <algorithm>

#include "game/keys.h"
#include "game/stored_values.h"
#include "match/countries_list.h"
#include "match/match_partners.h"
#include "match/notification_manager.h"
#include "match/score_system.h"
#include "match/service_manager.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"

namespace deuce {

namespace {
constexpr std::size_t banner_room = 32;  // beside the longest country name: "GAME ", " WON THE MATCH"
}  // namespace

// A draw of exactly 1.8 goes to the opponent. The player's part of the range is 1.2 wide out of 3,
// which is the 40 %.
Service_Player opening_server(float draw) { return draw > 1.8f ? Service_Player::Player : Service_Player::AI; }

void Game_Manager::describe(Describer<Game_Manager>& d) {
    d.field("Delay_Voice", &Game_Manager::Delay_Voice);
    d.field("Delay_Notification", &Game_Manager::Delay_Notification);
    d.field("Delay_Resume_Game", &Game_Manager::Delay_Resume_Game);
    d.field("Delay_Welcome", &Game_Manager::Delay_Welcome);
    d.field("Delay_Start_Game", &Game_Manager::Delay_Start_Game);
    d.field("Delay_Start_Recording", &Game_Manager::Delay_Start_Recording);
    d.field("Delay_Stop_Recording", &Game_Manager::Delay_Stop_Recording);
    d.field("Delay_Prepare_Replay", &Game_Manager::Delay_Prepare_Replay);
    d.field("Delay_Show_Replay", &Game_Manager::Delay_Show_Replay);
    d.field("Delay_WinLose_UI", &Game_Manager::Delay_WinLose_UI);
    d.field("Delay_Held_Service", &Game_Manager::Delay_Held_Service);
    d.field("Delay_After_Point", &Game_Manager::Delay_After_Point);
    d.field("Delay_After_Fault", &Game_Manager::Delay_After_Fault);
    d.field("Delay_After_Double_Fault", &Game_Manager::Delay_After_Double_Fault);
    // The match's opening values, which a scene may author; the match state (state()) holds them.
    d.field("ServicePlayer", [](Game_Manager& g) -> Service_Player& { return g.state_.ServicePlayer; });
    // A fresh match keeps the length and games won that the scene authored; start() replaces them
    // only for a continued match.
    d.field("Total_Games", [](Game_Manager& g) -> int& { return g.state_.Total_Games; });
    d.field("Games_Player", [](Game_Manager& g) -> int& { return g.state_.Games_Player; });
    d.field("Games_AI", [](Game_Manager& g) -> int& { return g.state_.Games_AI; });
    // The two countries and the match type are different: start() overwrites them from the stored
    // values in fresh and continued matches alike.
    d.field("Country_Player", [](Game_Manager& g) -> int& { return g.state_.Country_Player; });
    d.field("Country_AI", [](Game_Manager& g) -> int& { return g.state_.Country_AI; });
    d.field("Match_Type", [](Game_Manager& g) -> int& { return g.state_.Match_Type; });
    // An authored value does not last, because find_partners() sets IS again from the main camera.
    d.field("IS", &Game_Manager::IS);
    d.field("BC_Player", &Game_Manager::BC_Player);
    d.field("BC_AI", &Game_Manager::BC_AI);
    d.field("Score_Triggers", &Game_Manager::Score_Triggers);
    d.field("Ball", &Game_Manager::Ball);
    d.field("InGame_UI", &Game_Manager::InGame_UI);
    d.field("Player_Side", &Game_Manager::Player_Side);
    d.field("CamParent_Start", &Game_Manager::CamParent_Start);
    d.field("CamParent_Game", &Game_Manager::CamParent_Game);

    // Delayed calls look operations up by these strings. A method passed to invoke() must be
    // listed here under exactly the name used there, so rename both together.
    d.op("On_GameState_Change", &Game_Manager::On_GameState_Change);
    d.op("Set_Game_Status_Intro", &Game_Manager::Set_Game_Status_Intro);
    d.op("Set_Game_Status_Service_Player", &Game_Manager::Set_Game_Status_Service_Player);
    d.op("Set_Game_Status_Service_AI", &Game_Manager::Set_Game_Status_Service_AI);
    d.op("Set_Game_Status_Playing", &Game_Manager::Set_Game_Status_Playing);
    d.op("Set_Game_Status_Scored", &Game_Manager::Set_Game_Status_Scored);
    d.op("Set_Game_Status_Game_Complete", &Game_Manager::Set_Game_Status_Game_Complete);
    d.op("Set_Game_Status_Match_Complete", &Game_Manager::Set_Game_Status_Match_Complete);
    d.op("Set_Game_Status_Replay", &Game_Manager::Set_Game_Status_Replay);
    d.op("Set_Game_Status_Show_Menu", &Game_Manager::Set_Game_Status_Show_Menu);
    d.op("Finish_Intro", &Game_Manager::Finish_Intro);
    d.op("Hold_Service", &Game_Manager::Hold_Service);
    d.op("Release_Service", &Game_Manager::Release_Service);
    d.op("Play_Welcome_Sound", &Game_Manager::Play_Welcome_Sound);
    d.op("Enable_InGame_UI", &Game_Manager::Enable_InGame_UI);
    d.op("Start_Recording_Replay_Data", &Game_Manager::Start_Recording_Replay_Data);
    d.op("Stop_Recording_Replay_Data", &Game_Manager::Stop_Recording_Replay_Data);
    d.op("Prepare_Replay_To_Show", &Game_Manager::Prepare_Replay_To_Show);
    d.op("Play_Replay", &Game_Manager::Play_Replay);
    d.op("On_Fault", &Game_Manager::On_Fault);
    d.op("Show_Win_UI", &Game_Manager::Show_Win_UI);
    d.op("Show_Lose_UI", &Game_Manager::Show_Lose_UI);
    d.op("Check_For_Next_Service", &Game_Manager::Check_For_Next_Service);
    d.op("Set_Same_Service", &Game_Manager::Set_Same_Service);
}

bool Game_Manager::find_partners() {
    // The controller lives on the main camera object, where its partners are.
    Object& camera = object();
    countries_ = camera.get<Countries_List>();
    notifications_ = camera.get<Notification_Manager>();
    replay_ = camera.get<Match_Replay>();
    service_manager_ = camera.get<Service_Manager>();
    IS = camera.get<Match_Input>();
    score_system_ = camera.get<Score_System>();
    announcer_ = camera.get<Match_Announcer>();
    extra_time_ = camera.get<Match_Extra_Time>();
    // Ball is tested here because this line runs before the table below has reported a missing
    // one.
    ball_body_ = Ball ? Ball->get<Rigid_Body>() : nullptr;

    // A scene without one of these cannot run a match; say which, once, and stay idle.
    struct Need {
        const char* what;
        bool present;
    };
    // All the tests are made first and the loop does not stop at a gap, so one run logs everything
    // a scene lacks. Match_Screens is only checked for, and no pointer to it is kept here.
    const Need needs[] = {
        {"Countries_List on the main camera", countries_ != nullptr},
        {"Notification_Manager on the main camera", notifications_ != nullptr},
        {"Replay_System on the main camera", replay_ != nullptr},
        {"Service_Manager on the main camera", service_manager_ != nullptr},
        {"Input_Script on the main camera", IS != nullptr},
        {"Score_System on the main camera", score_system_ != nullptr},
        {"Voice_System on the main camera", announcer_ != nullptr},
        {"Video_Ad_Game on the main camera", extra_time_ != nullptr},
        {"UI_Manager on the main camera", camera.get<Match_Screens>() != nullptr},
        {"BC_Player", BC_Player != nullptr},
        {"BC_AI", BC_AI != nullptr},
        {"Score_Triggers", Score_Triggers != nullptr},
        {"Ball with a Rigid_Body", ball_body_ != nullptr},
        {"InGame_UI", InGame_UI != nullptr},
        {"Player_Side", Player_Side != nullptr},
        {"CamParent_Start with a parent node", CamParent_Start != nullptr && CamParent_Start->parent() != nullptr},
        {"CamParent_Game", CamParent_Game != nullptr},
    };
    bool ok = true;
    for (const Need& n : needs) {
        if (n.present) continue;
        log_error("match", "Game_Manager on '%s' is missing %s; the match will not run", camera.path().c_str(), n.what);
        ok = false;
    }
    return ok;
}

// The parent is set first because the local angles and position are relative to it. Zeroing them
// puts the camera exactly on the mount, wherever it was before.
void Game_Manager::mount_camera(Object* mount) {
    Object& camera = object();
    camera.set_parent(mount, false);
    camera.set_local_euler(Vec3(0.0f));
    camera.set_local_position(Vec3(0.0f));
}

// Needs ball_body_, which is known to be set only after find_partners() has succeeded; the calls
// in the state machine come after its ready_ test.
void Game_Manager::set_ball_drag(float drag) { ball_body_->set_drag(drag); }

void Game_Manager::start() {
    // When this is false the rest of start() is skipped, and On_GameState_Change() and
    // Finish_Intro() return at once, so the null partners are not used there.
    ready_ = find_partners();
    if (!ready_) return;
    // The camera visits the play mount once now, so that mount has room for it when the intro ends.
    mount_camera(CamParent_Game);
    // The camera stays on this mount for the intro, until Enable_InGame_UI() moves it to the play
    // mount.
    mount_camera(CamParent_Start);
    std::size_t longest = 0;
    for (const std::string& name : countries_->Country_Names) longest = std::max(longest, name.size());
    // With a longest name of 14 bytes this reserves 46. The names must be loaded by now, since a
    // longer one added later was not measured.
    banner_.reserve(longest + banner_room);

    Prefs& prefs = engine().prefs();
    // Start runs once, so each stored value is said at most once.
    bool logged_type = false;
    bool logged_player = false;
    bool logged_ai = false;
    // The order matters: the match type decides how the opponent is read below, and one of those
    // two ways also needs the player's country.
    state_.Match_Type = stored_match_type(prefs, "match", logged_type);
    state_.Country_Player = stored_player_country(prefs, "match", logged_player);
    state_.Country_AI = state_.Match_Type != 0
                            ? stored_ladder_rung(prefs, "match", logged_ai)
                            : stored_match_opponent(prefs, state_.Country_Player, "match", logged_ai);

    state_.serviceSide_Player = Service_Side::Left;
    state_.serviceSide_AI = Service_Side::Left;
    state_.GameStatus = Game_State::Intro;
    state_.lastHit = Last_Hit::None;
    state_.Score_Player = Score_Value::Score_0;
    state_.Score_AI = Score_Value::Score_0;
    state_.MatchResults = Match_Results::None;
    // The scoreboard keeps its score as text, apart from the Score_Value fields above, so both
    // have to be reset.
    score_system_->Score_Player = "0";
    score_system_->Score_AI = "0";

    // Nothing can be struck or steered during the intro: the strike volumes, the input and the
    // ball stay off until a service state turns them on.
    BC_AI->set_enabled(false);
    BC_Player->set_enabled(false);
    IS->set_enabled(false);
    Ball->set_active(false);
    InGame_UI->set_active(false);
    Player_Side->set_active(true);

    // A carried length outside 1..99 cannot be a continuation: a fresh match is played instead.
    bool continued = prefs.read_int(keys::is_extra_time, 0) == 1;
    // With no stored length a continued match is played to 3.
    const int carried_total = prefs.read_int(keys::total_games, 3);
    if (continued && (carried_total < 1 || carried_total > max_total_games)) {
        log_warning("match", "Total_Games %d is outside 1..%d; playing a fresh match instead of extra time",
                    carried_total, max_total_games);
        continued = false;
    }
    if (continued) {
        // A continued match keeps the scene's opening server and takes the carried counts.
        state_.Total_Games = carried_total;
        // A carried count has to be below the length, or that side would have won already: for a
        // length of 3 the bounds are 0 and 2.
        const Int_Range games{0, state_.Total_Games - 1, 0, state_.Total_Games - 1};
        bool logged_games_player = false;
        bool logged_games_ai = false;
        state_.Games_Player = prefs.read_int_in_range(keys::game_player, 0, games, "match", logged_games_player);
        state_.Games_AI = prefs.read_int_in_range(keys::game_ai, 0, games, "match", logged_games_ai);
    }
    // Tests the stored flag again, not continued, so a carry-over rejected above is cleared as
    // well. Left in place, it would be met again by the next match.
    if (prefs.read_int(keys::is_extra_time, 0) == 1) {
        prefs.write_int(keys::is_extra_time, 0);
        prefs.write_int(keys::game_player, 0);
        prefs.write_int(keys::game_ai, 0);
        prefs.save();
    }
    // Also reached when a carry-over was rejected, so that match draws its server like any other
    // fresh one.
    if (!continued) {
        state_.ServicePlayer = opening_server(engine().random().range(0.0f, 3.0f));
    }

    state_.GameStatus = Game_State::Intro;
    // Called directly, with the state already set. This schedules the welcome and the end of the
    // intro, from which the first serve follows.
    On_GameState_Change();

    // Written for fresh and continued matches alike, so a 1 stored earlier does not carry into
    // this match.
    prefs.write_int(keys::is_video_asked, 0);
    prefs.save();
}

// Acts on GameStatus as it stands and does not compare it with the state before, so entering the
// same state twice runs its actions twice.
void Game_Manager::On_GameState_Change() {
    if (!ready_) return;
    switch (state_.GameStatus) {
        case Game_State::Intro:
            invoke("Play_Welcome_Sound", Delay_Welcome);
            // Both calls count from now, hence the sum: with delays of 2 and 3 the welcome plays
            // at 2 s and the intro ends at 5 s.
            invoke("Finish_Intro", Delay_Welcome + Delay_Start_Game);
            break;
        case Game_State::Service_Player:
            // Delayed calls are not cancelled, so a serve can still fall due after the match has
            // ended. GameStatus changes even then, but no serve is set up.
            if (state_.IsGameOver) break;
            BC_AI->set_enabled(true);
            BC_Player->set_enabled(true);
            IS->set_enabled(true);
            Ball->set_active(true);
            service_manager_->Set_Service();
            announcer_->Play_Service_Sound(state_.Country_Player);
            // Whatever drag the ball had from earlier play is removed before the serve is struck.
            set_ball_drag(0.0f);
            break;
        case Game_State::Service_AI:
            if (state_.IsGameOver) break;
            // The opponent's racket comes on 4 s into its serve (Service_Manager).
            BC_Player->set_enabled(true);
            IS->set_enabled(true);
            Ball->set_active(true);
            service_manager_->Set_Service();
            announcer_->Play_Service_Sound(state_.Country_AI);
            set_ball_drag(0.0f);
            break;
        // Entered on every strike, not once a rally, so these actions must bear repeating.
        case Game_State::Playing: {
            service_manager_->Set_Default_Targets();
            Score_Triggers->set_active(true);
            // The receiver's return ends the serve: a serve that landed in neither box must not
            // be judged by a later shot of the rally.
            const Last_Hit receiver = state_.ServicePlayer == Service_Player::Player ? Last_Hit::AI : Last_Hit::Player;
            // When the player serves, the serve itself leaves lastHit at Player and judging goes
            // on; the opponent's return makes it AI and ends it.
            if (state_.lastHit == receiver) service_manager_->Stop_Judging();
            break;
        }
        // These states have no entry actions: entering one only records it in GameStatus.
        case Game_State::Scored:
        case Game_State::Game_Complete:
        case Game_State::Match_Complete:
        case Game_State::Replay:
        case Game_State::Show_Menu:
            break;
    }
}

// A held serve leaves GameStatus as it was and sets only a flag, so several falling due during one
// hold become a single serve. Other states are entered even while serves are held.
void Game_Manager::set_game_status(Game_State state) {
    const bool serve = state == Game_State::Service_Player || state == Game_State::Service_AI;
    if (serve && service_holds_ > 0) {
        service_waiting_ = true;
        return;
    }
    state_.GameStatus = state;
    On_GameState_Change();
}

// All of these go through set_game_status(), so a hold also catches serves that arrive as delayed
// calls.
void Game_Manager::Set_Game_Status_Intro() { set_game_status(Game_State::Intro); }
void Game_Manager::Set_Game_Status_Service_Player() { set_game_status(Game_State::Service_Player); }
void Game_Manager::Set_Game_Status_Service_AI() { set_game_status(Game_State::Service_AI); }
void Game_Manager::Set_Game_Status_Playing() { set_game_status(Game_State::Playing); }
void Game_Manager::Set_Game_Status_Scored() { set_game_status(Game_State::Scored); }
void Game_Manager::Set_Game_Status_Game_Complete() { set_game_status(Game_State::Game_Complete); }
void Game_Manager::Set_Game_Status_Match_Complete() { set_game_status(Game_State::Match_Complete); }
void Game_Manager::Set_Game_Status_Replay() { set_game_status(Game_State::Replay); }
void Game_Manager::Set_Game_Status_Show_Menu() { set_game_status(Game_State::Show_Menu); }

// Holds are counted, so two holders can overlap and serves resume only after both have released.
void Game_Manager::Hold_Service() { ++service_holds_; }

void Game_Manager::Release_Service() {
    // A release without a hold is ignored. A count of -1 would let the next hold bring it to 0 and
    // hold nothing.
    if (service_holds_ == 0) return;
    if (--service_holds_ > 0 || !service_waiting_) return;
    // Cleared before scheduling, so a later hold and release does not set up this serve again. If
    // a new hold begins during the delay, the serve meets it in set_game_status() and waits once
    // more.
    service_waiting_ = false;
    // The server is whoever serves now: the held serve is the one that fell due.
    schedule_service(Delay_Held_Service);
}

// lastHit has to be set before the state is entered, because the Playing actions read it to tell
// whether the receiver has returned the serve.
void Game_Manager::ball_struck(Last_Hit by) {
    tally_.note_strike();
    state_.lastHit = by;
    Set_Game_Status_Playing();
}

// A length out of range is ignored without a log line, and the current one stays.
void Game_Manager::Set_Match_Length(int games) {
    if (games >= 1 && games <= max_total_games) state_.Total_Games = games;
}

// The conditional selects one of the two stored sides as the target of the assignment, so the
// other server's side is untouched.
void Game_Manager::served_from(Service_Player server, Service_Side side) {
    (server == Service_Player::AI ? state_.serviceSide_AI : state_.serviceSide_Player) = side;
}

// The server is read now, not when the delay ends, so ServicePlayer must already name the next
// server when this is called.
void Game_Manager::schedule_service(float delay) {
    invoke(state_.ServicePlayer == Service_Player::AI ? "Set_Game_Status_Service_AI" : "Set_Game_Status_Service_Player",
           delay);
}

// The call scheduled on entering the intro still arrives if something ended the intro sooner. The
// flag turns it away, so the first serve and the recording are not scheduled twice.
void Game_Manager::Finish_Intro() {
    if (!ready_ || state_.isIntroFinished) return;
    state_.isIntroFinished = true;
    // This only asks for the first serve; if serves are held when it falls due, it waits like any
    // other.
    schedule_service(0.5f);
    Enable_InGame_UI();
    invoke("Start_Recording_Replay_Data", Delay_Start_Recording);
}

void Game_Manager::Play_Welcome_Sound() { announcer_->Play_Voice_Welcome(); }

// Undoes what start() set up for the intro: the camera leaves the start mount, the game display
// comes on and Player_Side goes off.
void Game_Manager::Enable_InGame_UI() {
    mount_camera(CamParent_Game);
    InGame_UI->set_active(true);
    Player_Side->set_active(false);
}

// A delayed call here carries only a name and a delay, so each replay step has its own method
// without arguments that passes the call to replay_.
void Game_Manager::Start_Recording_Replay_Data() { replay_->Start_Recording_Replay(); }
void Game_Manager::Stop_Recording_Replay_Data() { replay_->Stop_Recording_Replay(); }
void Game_Manager::Prepare_Replay_To_Show() { replay_->Prepare_Replay(); }
void Game_Manager::Play_Replay() { replay_->Play_Replay(); }

}  // namespace deuce
