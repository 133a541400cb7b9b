#pragma once
// The scoreboard: both flags (and names), the points of the current game and the games won out of
// the games needed. It mirrors the controller every frame; the point texts are whatever the
// controller last wrote into Score_Player and Score_AI.
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Game_Manager;
class Image_Widget;
class Text;

class Score_System : public Behaviour {
public:
    static void describe(Describer<Score_System>& d);

    std::string Score_Player;  // "0", "15", "30", "40" or "Advance"
    std::string Score_AI;
    Text* T_Score_Player = nullptr;
    Text* T_Score_AI = nullptr;
    Text* T_Games_Player = nullptr;  // "games / total"
    Text* T_Games_AI = nullptr;
    Image_Widget* Im_Country_Player = nullptr;
    Image_Widget* Im_Country_AI = nullptr;
    // Optional: the countries' names beside the flags.
    Text* T_Name_Player = nullptr;
    Text* T_Name_AI = nullptr;

protected:
    void start() override;
    void update() override;

private:
    Game_Manager* game_manager_ = nullptr;
};

}  // namespace deuce
