#pragma once
// Puts a match straight into a state for a test (a serve pending, a point over, a game score): in the
// game only the controller's own operations change its state, and everything else reads it through
// Game_Manager::state().
#include "match/game_manager.h"
#include "match/match_state.h"

namespace deuce {

struct Match_State_Rig {
    static Match_State& of(Game_Manager& gm) { return gm.state_; }
};

inline Match_State& rig(Game_Manager& gm) { return Match_State_Rig::of(gm); }

}  // namespace deuce
