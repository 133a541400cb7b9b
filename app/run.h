#pragma once
// The drivers of the main loop: headless (fixed 1/60 s frames) and windowed.
#include "app/options.h"
#include "platform/engine.h"

namespace deuce {

// Builds the engine with every game component, loads the start scene and runs the chosen driver.
// Returns the process exit status.
int run_game(const Engine_Options& engine_options, const Options& options);

// Runs fixed 1/60 s frames until the frame limit, a quit or a fatal scene error.
int run_headless(Engine& engine, const Options& options);

}  // namespace deuce
