#include "app/game_components.h"
#include "platform/registry.h"

namespace deuce {

void register_services_components(Registry& /*registry*/) {}

}  // namespace deuce
