/*
 * Reads the match settings with a range and a replacement for bad values chosen for each key.
 * Kinds and countries fall back to a fixed or computed value, while levels and rungs move to the
 * nearest end of their range.
 */
#include "game/stored_values.h"

#include "game/keys.h"
#include "platform/prefs.h"

namespace deuce {

int stored_match_type(const Prefs& prefs, const char* tag, bool& logged) {
    return prefs.read_int_in_range(keys::match_type, 0, Int_Range{0, 1, 0, 0}, tag, logged);
}

int stored_difficulty(const Prefs& prefs, int absent, const char* tag, bool& logged) {
    // A stored 5 reads as 2 and a stored -1 as 0; absent is used only when the key is missing.
    return prefs.read_int_in_range(keys::match_difficulty, absent, Int_Range{0, 2, 0, 2}, tag, logged);
}

int stored_player_country(const Prefs& prefs, const char* tag, bool& logged) {
    return prefs.read_int_in_range(keys::country_player, 0, Int_Range{0, top_rung, 0, 0}, tag, logged);
}

int stored_match_opponent(const Prefs& prefs, int player, const char* tag, bool& logged) {
    // Wraps past the last country: player 4 gives 5, and player 19 gives 0.
    const int next = player + 1 < country_count ? player + 1 : 0;
    return prefs.read_int_in_range(keys::country_ai_match, 0, Int_Range{0, top_rung, next, next}, tag, logged);
}

int stored_ladder_rung(const Prefs& prefs, const char* tag, bool& logged) {
    return prefs.read_int_in_range(keys::country_ai_tournament, 0, Int_Range{0, top_rung, 0, top_rung}, tag, logged);
}

int stored_last_win(const Prefs& prefs, const char* tag, bool& logged) {
    // -1 is a valid value here, meaning no rung won, so the range starts below 0 and a missing key
    // reads the same way.
    return prefs.read_int_in_range(keys::country_tournament_last_win, -1, Int_Range{-1, top_rung, -1, top_rung}, tag,
                                   logged);
}

}  // namespace deuce
