#pragma once
// The player's record over every match: matches played and won by kind (the three single-match
// levels and the tournament), the best ladder rung won, the longest rally, aces, double faults, and
// points won on serve and on return. Kept in the preference store under keys of its own; a match is
// added in the same save as its reward, so a crash counts it with its coins or not at all.
#include <string_view>

namespace deuce {

class Prefs;
struct Match_Tally;

inline constexpr int record_kinds = 4;  // 0..2 single matches by level, 3 the tournament
inline constexpr int record_tournament = 3;

struct Player_Record {
    int played[record_kinds] = {};
    int won[record_kinds] = {};
    int best_rung = -1;  // the highest ladder rung won, -1 for none
    int longest_rally = 0;
    int aces = 0;
    int double_faults = 0;
    int serve_points = 0;
    int serve_won = 0;
    int return_points = 0;
    int return_won = 0;

    bool operator==(const Player_Record& other) const = default;
};

// Negative stored counts (a hand edit) are read as 0, a rung outside the ladder as none.
Player_Record read_record(const Prefs& prefs);
// Held until the caller's save, which also holds the match's reward.
void write_record(Prefs& prefs, const Player_Record& record);
// One finished match of the given kind, with its figures; counts never wrap.
void add_match(Player_Record& record, int kind, bool won, int rung, const Match_Tally& tally);

// A lost match that goes on in extra time reloads its scene: the figures of the games before it are
// carried in the store until the match is settled, and counted with it then.
Match_Tally read_carried(const Prefs& prefs);
// Held for the caller's save. Clearing writes nothing when nothing is carried.
void write_carried(Prefs& prefs, const Match_Tally& tally);
void clear_carried(Prefs& prefs);
// Both parts of one match.
Match_Tally joined(const Match_Tally& a, const Match_Tally& b);

}  // namespace deuce
