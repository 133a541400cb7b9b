#pragma once
// The match controller, its judges and the match presentation: this folder's behaviours, by the names the scene files
// use. app/ calls it.
namespace deuce {

class Registry;

void register_match_components(Registry& registry);

}  // namespace deuce
