#pragma once
// The points of one tennis game, apart from whoever shows or calls them: 0, 15, 30, 40, deuce,
// advantage and game. Pure functions, so the ladder has its own table test.
#include "match/match_types.h"

namespace deuce {

// What a point makes of the game, for the banner and the announcer.
enum class Point_Call {
    Fifteen,    // the winner reaches 15
    Thirty,     // the winner reaches 30
    Forty,      // the winner reaches 40, the other side has less
    Deuce,      // the winner reaches 40 beside the other side's 40
    Advantage,  // the winner takes the advantage (from deuce, or from the other side's advantage)
    Game,       // the winner wins the game; both sides start again from 0
    None,       // a score the ladder never reaches (the winner at 30 beside an advantage): no change
};

struct Point_Score {
    Score_Value winner;  // the point's winner, after it
    Score_Value other;   // the other side, after it
    Point_Call call;
};

// The winner's and the other side's points after one point to the winner. From the other side's
// advantage the winner takes the advantage at once: there is no second deuce.
Point_Score score_point(Score_Value winner, Score_Value other);

// "0", "15", "30", "40", "Advance": the scoreboard's and the log's text of a side's points.
const char* score_text(Score_Value v);

}  // namespace deuce
