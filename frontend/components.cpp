#include "app/game_components.h"
#include "platform/registry.h"

namespace deuce {

void register_frontend_components(Registry& /*registry*/) {}

}  // namespace deuce
