#pragma once
// The figures of one match that the player's record keeps: the longest rally, aces and double
// faults, and the points won on the player's serve and on the opponent's. The controller feeds it
// each strike, fault and point; it knows nothing else of the match.
namespace deuce {

struct Match_Tally {
    int longest_rally = 0;  // strikes in the longest point, the serve included
    int aces = 0;           // the player's serves the opponent never touched, points won
    int double_faults = 0;  // the player's
    int serve_points = 0;   // points played on the player's serve
    int serve_won = 0;
    int return_points = 0;  // points played on the opponent's serve
    int return_won = 0;

    void note_strike() { ++strikes_; }
    // A fault: the serve starts again, so its strike belongs to no rally.
    void note_fault() { strikes_ = 0; }
    void note_point(bool player_won, bool player_served, bool double_fault);

private:
    int strikes_ = 0;  // in the point being played
};

}  // namespace deuce
