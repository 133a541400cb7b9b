#pragma once
// The preference keys more than one folder reads or writes. Saves hold them under these exact
// names, so they never change.
#include <string_view>

namespace deuce::keys {

// The match to play: its kind (0 single, 1 tournament), the player's country, the single match's
// opponent and level, the ladder rung and the highest rung won.
inline constexpr std::string_view match_type = "Match_Type";
inline constexpr std::string_view country_player = "Country_Player";
inline constexpr std::string_view country_ai_match = "Country_AI_Match";
inline constexpr std::string_view match_difficulty = "Match_Difficulty";
inline constexpr std::string_view country_ai_tournament = "Country_AI_Tournament";
inline constexpr std::string_view country_tournament_last_win = "Country_Tournament_Last_Win";

// Extra time: set while a lost match continues with one more game, with the length and the games
// won that it carries.
inline constexpr std::string_view is_extra_time = "IsExtraTime";
inline constexpr std::string_view total_games = "Total_Games";
inline constexpr std::string_view game_player = "Game_Player";
inline constexpr std::string_view game_ai = "Game_AI";

// Coins held, and the coins a result pays by match kind.
inline constexpr std::string_view current_money = "Current_Money";
inline constexpr std::string_view reward_win_match = "Reward_Win_Match";
inline constexpr std::string_view reward_lose_match = "Reward_Lose_Match";
inline constexpr std::string_view reward_win_tournament = "Reward_Win_Tournament";
inline constexpr std::string_view reward_lose_tournament = "Reward_Lose_Tournament";

}  // namespace deuce::keys
