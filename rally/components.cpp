#include "app/game_components.h"
#include "platform/registry.h"
#include "rally/ball_bounce_sound.h"
#include "rally/cam_position.h"
#include "rally/extra_bounce.h"
#include "rally/racket_follower.h"
#include "rally/racket_hit_animation.h"
#include "rally/racket_properties.h"
#include "rally/set_vertical_power.h"

namespace deuce {

void register_rally_components(Registry& registry) {
    registry.add<Racket_Hit_Animation>("Racket_Hit_Animation");
    registry.add<Set_Vertical_Power>("Set_Vertical_Power");
    registry.add<Racket_Properties>("Racket_Properties");
    registry.add<Extra_Bounce>("Extra_Bounce");
    registry.add<Ball_Bounce_Sound>("Ball_Bounce_Sound");
    registry.add<Cam_Position>("Cam_Position");
    registry.add<Racket_Follower>("Racket_Follower");
}

}  // namespace deuce
