#pragma once
// deuce --headless --autoplay: the built-in player plays whole matches with no window and no sound device. Prints one
// line per game and, as the last line of each match, a summary of the form   RESULT winner=player|ai games=P-A
// points=N shots=N faults=N sim_seconds=S
#include "app/options.h"
#include "platform/engine.h"

namespace deuce {

// Returns the exit status: 0 when every match finished.
int run_autoplay(const Engine_Options& engine_options, const Options& options);

}  // namespace deuce
