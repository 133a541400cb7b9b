#pragma once
// The match controller: who serves, the score of the game, the games won, the rally's state and the
// end of the match. It does no per-frame work: everything happens in calls from the court's volumes,
// the strike volumes and the replay, in its own delayed calls (scheduled by operation name, never
// cancelled) or once at start-up.
#include <string>
#include <string_view>

#include "match/match_controller.h"
#include "match/match_state.h"
#include "match/match_tally.h"
#include "match/match_types.h"

namespace deuce {

template <class T>
class Describer;
class Box_Collider;
class Countries_List;
class Match_Announcer;
class Match_Extra_Time;
class Match_Input;
class Match_Replay;
class Match_Screens;
class Notification_Manager;
class Object;
class Rigid_Body;
class Score_System;
class Service_Manager;
enum class Point_Call;

// The opening server for a draw from [0, 3]: the player above 1.8 (40 % of matches), else the opponent.
Service_Player opening_server(float draw);

// Side names between the judges and the controller: exactly "Player" is the human, anything else the
// opponent.
inline bool is_player_side(std::string_view side) { return side == "Player"; }

class Game_Manager final : public Match_Controller {
public:
    static void describe(Describer<Game_Manager>& d);

    // The match as it stands (state()) and the player's figures (tally()) are Match_Controller's.
    // The scene's ball and the player's strike volume, for the built-in players.
    Object* ball() const override { return Ball; }
    const Box_Collider* player_volume() const override { return BC_Player; }

    // Seconds of game time, all authored in the scene.
    float Delay_Voice = 0.0f;
    float Delay_Notification = 0.0f;
    float Delay_Resume_Game = 0.0f;
    float Delay_Welcome = 0.0f;
    float Delay_Start_Game = 0.0f;
    float Delay_Start_Recording = 0.0f;
    float Delay_Stop_Recording = 0.0f;
    float Delay_Prepare_Replay = 0.0f;
    float Delay_Show_Replay = 0.0f;
    float Delay_WinLose_UI = 0.0f;
    float Delay_Held_Service = 0.5f;
    float Delay_After_Point = 3.0f;         // a point -> the check for the next serve
    float Delay_After_Fault = 3.0f;         // a fault -> the same serve again
    float Delay_After_Double_Fault = 3.5f;  // a double fault that leaves the game open -> the next serve
    Match_Input* IS = nullptr;              // found on the main camera at start-up
    Box_Collider* BC_Player = nullptr;      // the player's strike volume
    Box_Collider* BC_AI = nullptr;          // the opponent's strike volume
    Object* Score_Triggers = nullptr;       // the group of point volumes
    Object* Ball = nullptr;
    Object* InGame_UI = nullptr;
    Object* Player_Side = nullptr;
    Object* CamParent_Start = nullptr;
    Object* CamParent_Game = nullptr;

    // --- the state machine ---
    // Runs the entry actions of the state now in GameStatus.
    void On_GameState_Change();
    // One operation per state, as the scene files and delayed calls name them.
    void Set_Game_Status_Intro();
    void Set_Game_Status_Service_Player();
    void Set_Game_Status_Service_AI();
    void Set_Game_Status_Playing();
    void Set_Game_Status_Scored() override;
    void Set_Game_Status_Game_Complete();
    void Set_Game_Status_Match_Complete();
    void Set_Game_Status_Replay();
    void Set_Game_Status_Show_Menu();
    // Ends the intro; a second call does nothing.
    void Finish_Intro();
    // While something covers the court (the first match's hint) no serve is set up, by either side:
    // one that falls due meanwhile waits, and comes Delay_Held_Service after the last release.
    void Hold_Service() override;
    void Release_Service() override;
    bool service_held() const { return service_holds_ > 0; }
    // A strike volume's hit: `by` struck the ball last, and the rally is on.
    void ball_struck(Last_Hit by) override;
    // The serve set-up's side for the server's next serve.
    void served_from(Service_Player server, Service_Side side);
    // The games a side must win (1..99): before the controller starts for a fresh match (a continued
    // one takes the length it carries), or during one; the caller keeps it above the games won.
    void Set_Match_Length(int games) override;

    // --- scoring ---
    // One point to the side named by Player_Type.
    void On_Scored(std::string_view Player_Type, bool isDoubleFault = false) override;
    // The first fault of a serve.
    void On_Fault();
    // The second fault: the receiver, Player_Name, wins the point.
    void On_DoubleFault(std::string_view Player_Name);
    // The next serve, or the end of the match once it is over.
    void Set_Next_Service(bool fromReplay = false) override;
    void Show_Win_UI();
    void Show_Lose_UI() override;

protected:
    void start() override;

private:
    // Delayed calls.
    void Play_Welcome_Sound();
    void Enable_InGame_UI();
    void Start_Recording_Replay_Data();
    void Stop_Recording_Replay_Data();
    void Prepare_Replay_To_Show();
    void Play_Replay();
    void Check_For_Next_Service();
    void Set_Same_Service();

    void On_Game_Complete(std::string_view Player);
    void On_Match_Complete(std::string_view Player);

    // Start-up: partners and references; false (each gap logged) leaves the controller idle.
    bool find_partners();
    void mount_camera(Object* mount);
    void set_ball_drag(float drag);
    // What the banner, the announcer and the scoreboard show of the score (game_manager_calls.cpp).
    void show_point(bool player_won, Point_Call call);
    void show_scoreboard();
    void show_game(bool player_won);
    void show_match(bool player_won);
    void show_fault();
    void show_double_fault();
    const char* country_name(int code) const;
    // The two parts joined in a buffer reserved at start, so no banner text allocates mid-match.
    std::string_view banner_text(std::string_view first, std::string_view second);
    void schedule_service(float delay);
    // Enters the state and runs its entry actions; a service state waits instead while serves are held.
    void set_game_status(Game_State state);
    // One line per point (and per game, match and fault) with the score after it, so a match can be
    // followed from its log.
    void log_point(bool player_won, bool double_fault, bool game_won) const;

    Match_Announcer* announcer_ = nullptr;
    Score_System* score_system_ = nullptr;
    Service_Manager* service_manager_ = nullptr;
    Match_Replay* replay_ = nullptr;
    Notification_Manager* notifications_ = nullptr;
    Countries_List* countries_ = nullptr;
    Match_Extra_Time* extra_time_ = nullptr;
    Rigid_Body* ball_body_ = nullptr;
    bool ready_ = false;
    int service_holds_ = 0;
    bool service_waiting_ = false;  // a serve fell due while held
    std::string banner_;
};

}  // namespace deuce
