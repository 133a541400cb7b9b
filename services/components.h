#pragma once
// Rewarded videos, promotion, analytics and links: this folder's behaviours, by the names the scene files use. app/
// calls it.
namespace deuce {

class Registry;

void register_services_components(Registry& registry);

}  // namespace deuce
