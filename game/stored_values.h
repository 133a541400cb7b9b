#pragma once
// Match settings from the preference store, which a hand-edited or older save can hold out of range.
// Every reader takes them through these, so the behaviours of a scene agree on one value and none
// indexes a list with a stored number. A value outside its range is logged once per `logged` flag.
namespace deuce {

class Prefs;

inline constexpr int country_count = 20;
inline constexpr int top_rung = country_count - 1;
// The longest match extra time may carry ("Total_Games").
inline constexpr int max_total_games = 99;

// "Match_Type": 0 a single match, 1 the tournament; anything else is a single match.
int stored_match_type(const Prefs& prefs, const char* tag, bool& logged);
// "Match_Difficulty", held to 0..2; `absent` when no level was ever chosen.
int stored_difficulty(const Prefs& prefs, int absent, const char* tag, bool& logged);
// "Country_Player": a country code, or 0.
int stored_player_country(const Prefs& prefs, const char* tag, bool& logged);
// "Country_AI_Match": a country code, or the first country after the player's.
int stored_match_opponent(const Prefs& prefs, int player, const char* tag, bool& logged);
// "Country_AI_Tournament": the ladder rung, held to 0..top_rung.
int stored_ladder_rung(const Prefs& prefs, const char* tag, bool& logged);
// "Country_Tournament_Last_Win": the highest rung won, held to -1 (none) .. top_rung (the whole ladder).
int stored_last_win(const Prefs& prefs, const char* tag, bool& logged);

}  // namespace deuce
