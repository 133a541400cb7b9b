#pragma once
// Every preference key the game's code names (the engine keeps its window size under its own
// keys, platform/window.cpp; the store's "IsPurchase_..." families are in frontend/store_script.cpp).
// Saves hold them under these exact names, so they never change.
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

// The store's choices: the announcer's voice (0 male, else female) and the cosmetics' indices.
inline constexpr std::string_view voice_type = "Voice_Type";
inline constexpr std::string_view selected_weather = "Selected_Weather";
inline constexpr std::string_view selected_stadium = "Selected_Stadium";
inline constexpr std::string_view selected_racket = "Selected_Racket";
inline constexpr std::string_view selected_ball = "Selected_Ball";

// A tournament match's random weather and stadium, kept so that its extra time looks the same.
inline constexpr std::string_view previous_weather = "Previous_Weather";
inline constexpr std::string_view previous_stadium = "Previous_Stadium";

// The sound switch (1 on, 0 off).
inline constexpr std::string_view audio_status = "Audio_Status";

// Set once the extra-time video has been offered in this match; set when the match won was the
// ladder's last rung.
inline constexpr std::string_view is_video_asked = "IsVideoAsked";
inline constexpr std::string_view is_last_tournament = "IsLastTournament";

}  // namespace deuce::keys
