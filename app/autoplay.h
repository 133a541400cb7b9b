#pragma once
// deuce --headless --autoplay: the built-in player plays whole matches with no window and no sound
// device. Prints one GAME line per game, then a SHOTS line (each side's shots, the points the
// safety rule ended, the points the player won) and, as the last line of each match, a summary of the form
//   RESULT winner=player|ai games=P-A points=N shots=N faults=N sim_seconds=S
// The first match's settings are stored as the main menu would store them; each later match starts
// from the result screen's restart control, or the same way as the first when the scene has none.
#include <memory>

#include "app/options.h"
#include "platform/engine.h"
#include "rally/built_in_player.h"

namespace deuce {

// Returns the exit status: 0 when every match finished.
int run_autoplay(const Engine_Options& engine_options, const Options& options);

// The built-in player the options ask for: the one that reads the game, or the person-like one.
std::unique_ptr<Built_In_Player> make_built_in_player(Engine& engine, const Options& options);

// Stores the next match's settings as the main menu would before it loads the match scene (the
// match kind, difficulty or rung, rewards and opponent of the options), each step saved.
void store_match_settings(Engine& engine, const Options& options);

}  // namespace deuce
