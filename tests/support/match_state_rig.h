#pragma once
// Puts a match straight into a state for a test (a serve pending, a point over, a game score): in the
// game only the controller's own operations change its state, and everything else reads it through
// Match_Controller::state().
#include "match/match_controller.h"
#include "match/match_state.h"

namespace deuce {

struct Match_State_Rig {
    static Match_State& of(Match_Controller& controller) { return controller.state_; }
};

inline Match_State& rig(Match_Controller& controller) { return Match_State_Rig::of(controller); }

}  // namespace deuce
