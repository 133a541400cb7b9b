#pragma once
// The match as it stands: the settings it was started with, the score, the serve, the rally's state
// and the result. Game_Manager owns the one value of it and changes it in its own operations; every
// other behaviour reads it through Match_Controller::state(), a const view, and asks for a change through
// the controller's operations (ball_struck, On_Scored, ...). Member names are the controller's.
#include "match/match_types.h"

namespace deuce {

struct Match_State {
    // Set at start-up from the stored settings (the scene's values are their defaults).
    int Match_Type = 0;  // 0 single match, 1 tournament match
    int Country_Player = 0;
    int Country_AI = 0;
    int Total_Games = 0;  // games a side must win

    Game_State GameStatus = Game_State::Intro;
    Last_Hit lastHit = Last_Hit::None;  // which racket struck the ball last
    Score_Value Score_Player = Score_Value::Score_0;
    Score_Value Score_AI = Score_Value::Score_0;
    int Games_Player = 0;
    int Games_AI = 0;
    Service_Player ServicePlayer = Service_Player::Player;  // who serves this game
    Service_Side serviceSide_Player = Service_Side::Left;   // side of the player's last serve
    Service_Side serviceSide_AI = Service_Side::Left;       // side of the opponent's last serve
    bool isIntroFinished = false;
    bool IsGameOver = false;  // set once the match is decided
    Match_Results MatchResults = Match_Results::None;
};

}  // namespace deuce
