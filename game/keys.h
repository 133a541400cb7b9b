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

// The player's settings (game/player_settings.h holds their ranges and defaults): the announcer's and
// the effects' volumes in tenths (0..10), the games a single match is played to (1..3), and switches
// (1 on, 0 off) for replays, the left-handed layout, reduced motion, the battery saver and vibration.
inline constexpr std::string_view settings_announcer_volume = "Settings_Announcer_Volume";
inline constexpr std::string_view settings_effects_volume = "Settings_Effects_Volume";
inline constexpr std::string_view settings_match_games = "Settings_Match_Games";
inline constexpr std::string_view settings_replays = "Settings_Replays";
inline constexpr std::string_view settings_left_handed = "Settings_Left_Handed";
inline constexpr std::string_view settings_reduced_motion = "Settings_Reduced_Motion";
inline constexpr std::string_view settings_battery_saver = "Settings_Battery_Saver";
inline constexpr std::string_view settings_vibration = "Settings_Vibration";

// The player's record (frontend/player_record.h): matches played and won by kind (0..2 the single
// match's levels, 3 the tournament), the best ladder rung won (-1 none), the longest rally in strikes,
// aces, double faults, points played and won on the player's serve and on the opponent's.
inline constexpr std::string_view record_played[] = {"Record_Played_0", "Record_Played_1", "Record_Played_2",
                                                     "Record_Played_3"};
inline constexpr std::string_view record_won[] = {"Record_Won_0", "Record_Won_1", "Record_Won_2", "Record_Won_3"};
inline constexpr std::string_view record_best_rung = "Record_Best_Rung";
inline constexpr std::string_view record_longest_rally = "Record_Longest_Rally";
inline constexpr std::string_view record_aces = "Record_Aces";
inline constexpr std::string_view record_double_faults = "Record_Double_Faults";
inline constexpr std::string_view record_serve_points = "Record_Serve_Points";
inline constexpr std::string_view record_serve_won = "Record_Serve_Won";
inline constexpr std::string_view record_return_points = "Record_Return_Points";
inline constexpr std::string_view record_return_won = "Record_Return_Won";
// The same figures of a lost match before its extra time, carried to the reloaded scene until the
// match is settled (all 0 when nothing is carried).
inline constexpr std::string_view record_carried[] = {"Record_Carry_Longest_Rally", "Record_Carry_Aces",
                                                      "Record_Carry_Double_Faults", "Record_Carry_Serve_Points",
                                                      "Record_Carry_Serve_Won",     "Record_Carry_Return_Points",
                                                      "Record_Carry_Return_Won"};

}  // namespace deuce::keys
