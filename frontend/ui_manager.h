#pragma once
// The match scene's overlays: in play, paused, the result and the loading screen. Pauses and resumes
// the match (time scale and the player's racket control), also when the window loses the focus or
// the app goes to the background; shows the result, pays the reward, records tournament progress
// and leads to the next rung, a restart, the main menu or the store. A win is paid as soon as the
// match is won, a loss on its result screen or when the player leaves without extra time: once a
// match is over, no way out of it loses its result. The same save adds the match to the player's
// record. A fresh single match is as long as the player's settings ask, from its start and as the
// setting changes.
#include "match/match_partners.h"
#include "match/match_tally.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Match_Controller;
class Object;
class Text;

class UI_Manager : public Behaviour, public Match_Screens {
public:
    static void describe(Describer<UI_Manager>& d);

    // Replaced from the preference store at start; the scene's values are never used.
    int Reward_Win = 0;
    int Reward_Lose = 0;
    int Current_Money = 0;  // the coins after the reward, for display
    Object* Canvas_InGame = nullptr;
    Object* Canvas_Pause = nullptr;
    Object* Canvas_WinLose = nullptr;
    Object* Loading_Screen = nullptr;
    Text* T_Result = nullptr;
    Text* T_You_Have = nullptr;
    Text* T_Match_Reward = nullptr;
    Object* Button_Next = nullptr;

    // Called by the match controller when the match is over.
    void Show_Win() override;
    void Show_Lose() override;
    // Controls.
    void OnPause();
    void OnResume();
    void OnNext();
    void OnRestart();
    void OnMainMenu();
    void OnStore();

    int match_type() const { return match_type_; }
    float default_time_scale() const { return default_time_scale_; }
    bool paused() const;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void Enable_Input();
    void Restart_Now();
    void Main_Menu_Now();
    void Store_Now();
    void leave(const char* step);
    void show_result(int reward);
    // Pay the result once a match, and save it.
    void pay_win();
    void pay_lose();
    // This match in the player's record, held for the save that pays its reward.
    void add_to_record(bool won);
    // A fresh single match follows the player's match length, also when it changes mid-match.
    void follow_match_length();

    int match_type_ = 0;
    float default_time_scale_ = 1.0f;
    Match_Controller* match_ = nullptr;  // null outside the match scene
    int focus_losses_seen_ = 0;
    bool result_shown_ = false;
    bool paid_ = false;
    bool finished_ladder_ = false;  // the win just paid was the ladder's last
    bool logged_coins_ = false;
    bool continued_ = false;       // this scene is a lost match's extra time
    Match_Tally carried_;          // the record's figures of that match before its extra time
    bool follows_length_ = false;  // a fresh single match (not the tournament, not extra time)
    int length_seen_ = 0;
    bool logged_games_ = false;
    bool logged_rung_ = false;      // "Country_AI_Tournament" out of range, said once
    bool logged_last_win_ = false;  // "Country_Tournament_Last_Win" out of range, said once
};

}  // namespace deuce
