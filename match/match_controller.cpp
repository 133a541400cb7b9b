/*
 * Finds the controller by its abstract type, through the main-camera component lookup.
 */
#include "match/match_controller.h"

#include "game/main_camera.h"

namespace deuce {

Match_Controller* match_controller(const Scene& scene) { return main_camera_component<Match_Controller>(scene); }

}  // namespace deuce
