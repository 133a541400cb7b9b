#pragma once
// What the folders above the match see of its controller: the match as it stands, read-only, and the
// few operations they may ask for. Game_Manager (match/game_manager.h, the match's own header with its
// scene fields and steps) is the one implementation; a change there rebuilds match/ and not its readers.
#include <string_view>

#include "match/match_state.h"
#include "match/match_tally.h"
#include "match/match_types.h"
#include "platform/behaviour.h"

namespace deuce {

class Box_Collider;
class Object;
class Scene;

class Match_Controller : public Behaviour {
public:
    // The match as it stands; only the controller's operations change it.
    const Match_State& state() const { return state_; }
    // The player's figures of this match so far.
    const Match_Tally& tally() const { return tally_; }
    // The scene's ball and the player's strike volume, for the built-in players.
    virtual Object* ball() const = 0;
    virtual const Box_Collider* player_volume() const = 0;

    // A strike volume's hit: `by` struck the ball last, and the rally is on.
    virtual void ball_struck(Last_Hit by) = 0;
    // While something covers the court no serve is set up; see Game_Manager.
    virtual void Hold_Service() = 0;
    virtual void Release_Service() = 0;
    // The next serve, or the end of the match once it is over.
    virtual void Set_Next_Service(bool fromReplay) = 0;
    // The games a side must win (1..99); the caller keeps it above the games won.
    virtual void Set_Match_Length(int games) = 0;
    virtual void Show_Lose_UI() = 0;
    // A point ended as a point volume ends it, for a built-in player's stalled rally.
    virtual void Set_Game_Status_Scored() = 0;
    virtual void On_Scored(std::string_view Player_Type, bool isDoubleFault) = 0;

protected:
    friend struct Match_State_Rig;  // tests set a state through it (tests/support/match_state_rig.h)

    Match_State state_;
    Match_Tally tally_;
};

// The match controller on this scene's main camera, or nullptr outside a match. Behaviours resolve it
// once, when the scene is built (awake or start), and keep it for the scene's life.
Match_Controller* match_controller(const Scene& scene);

}  // namespace deuce
