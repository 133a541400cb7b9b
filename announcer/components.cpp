/*
 * Makes Voice_System available to the registry, the one behaviour added here.
 */
#include "announcer/components.h"

#include "announcer/voice_system.h"
#include "platform/registry.h"

namespace deuce {

void register_announcer_components(Registry& registry) { registry.add<Voice_System>("Voice_System"); }

}  // namespace deuce
