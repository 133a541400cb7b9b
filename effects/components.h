#pragma once
// Pulses, motion, splash and start-up helpers: this folder's behaviours, by the names the scene files use. app/ calls
// it.
namespace deuce {

class Registry;

void register_effects_components(Registry& registry);

}  // namespace deuce
