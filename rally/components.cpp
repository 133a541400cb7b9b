/*
 * Ties string names to the rally's behaviour types in the registry the caller passes in, and keeps
 * no state of its own.
 */
#include "rally/components.h"

#include "platform/registry.h"
#include "rally/ai_movement.h"
#include "rally/ai_trigger.h"
#include "rally/ball_bounce_sound.h"
#include "rally/cam_position.h"
#include "rally/extra_bounce.h"
#include "rally/input_script.h"
#include "rally/racket_follower.h"
#include "rally/racket_hit_animation.h"
#include "rally/racket_properties.h"
#include "rally/racket_trigger.h"
#include "rally/replay_system.h"
#include "rally/set_vertical_power.h"

namespace deuce {

void register_rally_components(Registry& registry) {
    // Scene files refer to the string, not the type: if a class is renamed, its string must stay
    // as it is or the scenes must change too. The compiler checks the type but cannot notice a
    // mistyped string.
    registry.add<Input_Script>("Input_Script");
    registry.add<Racket_Trigger>("Racket_Trigger");
    registry.add<AI_Trigger>("AI_Trigger");
    registry.add<Set_Vertical_Power>("Set_Vertical_Power");
    registry.add<Racket_Properties>("Racket_Properties");
    registry.add<Racket_Hit_Animation>("Racket_Hit_Animation");
    registry.add<AI_Movement>("AI_Movement");
    registry.add<Extra_Bounce>("Extra_Bounce");
    registry.add<Ball_Bounce_Sound>("Ball_Bounce_Sound");
    registry.add<Cam_Position>("Cam_Position");
    registry.add<Racket_Follower>("Racket_Follower");
    registry.add<Replay_System>("Replay_System");
}

}  // namespace deuce
