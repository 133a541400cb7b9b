#include "match/match_tally.h"

namespace deuce {

void Match_Tally::note_point(bool player_won, bool player_served, bool double_fault) {
    if (strikes_ > longest_rally) longest_rally = strikes_;
    if (player_served) {
        ++serve_points;
        if (player_won) ++serve_won;
        if (double_fault) ++double_faults;
        // Only the serve touched the ball, and it won the point.
        if (player_won && !double_fault && strikes_ == 1) ++aces;
    } else {
        ++return_points;
        if (player_won) ++return_won;
    }
    strikes_ = 0;
}

}  // namespace deuce
