#pragma once
// The main menu: its panels, the choice between a single match and a tournament, the difficulty of
// a single match and its reward, the opponent of the next match, and the loads of the match and
// store scenes. Everything the next match needs goes through the preference store.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Country_Selection_Tournament;
class Object;
class Text;

enum class Difficulty_Type : int { Easy = 0, Medium = 1, Hard = 2 };

class Main_Menu_UI : public Behaviour {
public:
    static void describe(Describer<Main_Menu_UI>& d);

    Object* Panel_Main_Menu = nullptr;
    Object* Panel_Match_Selection = nullptr;
    Object* Section_Countries = nullptr;
    Object* Section_Difficulty = nullptr;
    Object* Image_Vs = nullptr;
    Object* Image_Tournament = nullptr;
    Object* Loading_Screen = nullptr;
    int Reward_Easy_Win = 0;
    int Reward_Medium_Win = 0;
    int Reward_Hard_Win = 0;
    int Reward_Easy_Lose = 0;
    int Reward_Medium_Lose = 0;
    int Reward_Hard_Lose = 0;
    int Difficulty_Number = 0;
    int Match_Type = 1;
    Text* T_Reward = nullptr;
    Text* T_Difficulty = nullptr;
    Object* Panel_Select_Tournament = nullptr;
    Object* Panel_Select_Vs = nullptr;
    Object* Panel_Select_Match_Type = nullptr;
    Difficulty_Type DifficultyType = Difficulty_Type::Easy;

    void OnPlay_Menu();
    void OnMainMenu();
    void Set_Type_Tournament();
    void Set_Type_Vs();
    void OnDifficulty_Rookie();
    void OnDifficulty_Experienced();
    void OnDifficulty_Pro();
    void Swap_Match_Type();
    void Difficulty_Next();
    void Difficulty_Previous();
    void OnPlay_Match();
    void OnCountryClick();
    void OnStore();
    void OnExit();

    // The single-match opponent after `previous` for a player of `player`'s country: the next code,
    // skipping the player's own, wrapping from 19 to 0.
    static int next_opponent(int previous, int player);

protected:
    void start() override;

private:
    void Set_Match_Type();
    void Set_Reward();
    void Load_Match();
    void Load_Store();
    void choose_difficulty(int level, int win, int lose);
    void arrow_to(int level);
    void show_ladder();
    Country_Selection_Tournament* tile_for(int rung) const;

    // Each stored value out of range is said once.
    bool logged_difficulty_ = false;
    bool logged_last_win_ = false;
    bool logged_player_ = false;
    bool logged_opponent_ = false;
};

}  // namespace deuce
