#pragma once
// `deuce --startup-bench [--scene N]`: how long a player waits, measured off screen.
//
//   STARTUP first_frame_ms=F scene_load_ms=L scene=N ready_ms=R at_ns=T
//       F: process creation (by the kernel) to the first frame of scene N drawn and finished;
//       L: that scene's load alone; R: process creation to an engine and a GL context ready,
//       before the load; T: the monotonic clock at that frame, so a parent process
//       that noted the clock before starting this one can take the exact difference.
//   SPLASH_TO_MENU game_seconds=G menu_ms=M     (start scene 0 only) game time until the first
//       main-menu frame, and the wall time the menu's load and first frame took.
//   SCENE_LOAD scene=N load_ms=L first_frame_ms=F   for scenes 0..3 in turn, in this process:
//       the load, and the load plus the first frame drawn (behaviours start in it).
#include "app/options.h"

namespace deuce {

class Engine;
class Offscreen_Target;

// Loads the start scene itself. Returns the process exit status.
int run_startup_bench(Engine& engine, Offscreen_Target& target, const Options& options);

}  // namespace deuce
