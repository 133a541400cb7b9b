#pragma once
// The match controller's enumerations, shared by every behaviour of the match scene.
// Each is a 32-bit signed integer, and scene files author them as those integers.
#include <cstdint>

namespace deuce {

// The rally's state; the end of the match is the flag Game_Manager::IsGameOver, not a state.
enum class Game_State : std::int32_t {
    Intro = 0,           // welcome and camera move before the first serve
    Service_Player = 1,  // the player's serve is set up and waits for the strike
    Service_AI = 2,      // the opponent's serve is set up; its racket comes on 4 s in
    Playing = 3,         // a ball is in play (entered anew at every strike)
    Scored = 4,          // between points, and after a fault until the repeat is struck
    Game_Complete = 5,   // only inside On_Game_Complete
    Match_Complete = 6,  // stored by its setter only
    Replay = 7,          // stored by its setter only
    Show_Menu = 8,       // stored by its setter only
};

// Which racket struck the ball last.
enum class Last_Hit : std::int32_t { Player = 0, AI = 1, None = 2 };

// One side's points in the current game; deuce is both at Score_40.
enum class Score_Value : std::int32_t { Score_0 = 0, Score_15 = 1, Score_30 = 2, Score_40 = 3, Advance = 4 };

enum class Service_Side : std::int32_t { Left = 0, Right = 1 };

// Who serves; Player is the human at the near (-z) end.
enum class Service_Player : std::int32_t { Player = 0, AI = 1 };

enum class Match_Results : std::int32_t { None = 0, PlayerWin = 1, AIWin = 2 };

}  // namespace deuce
