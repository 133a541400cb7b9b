#pragma once
// The announcer: this folder's behaviours, by the names the scene files use. app/ calls it.
namespace deuce {

class Registry;

void register_announcer_components(Registry& registry);

}  // namespace deuce
