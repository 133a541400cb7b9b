/*
 * Fills the registry it is given by passing it to six folder registration functions in turn, from
 * match to effects, and keeps nothing of its own.
 */
#include "app/game_components.h"

#include "announcer/components.h"
#include "effects/components.h"
#include "frontend/components.h"
#include "match/components.h"
#include "rally/components.h"
#include "services/components.h"

namespace deuce {

void register_game_components(Registry& registry) {
    register_match_components(registry);
    register_rally_components(registry);
    register_frontend_components(registry);
    register_announcer_components(registry);
    register_services_components(registry);
    register_effects_components(registry);
}

}  // namespace deuce
