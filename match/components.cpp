#include "app/game_components.h"
#include "platform/registry.h"

namespace deuce {

void register_match_components(Registry& /*registry*/) {}

}  // namespace deuce
