#pragma once
// Every behaviour class of the game, by the names the scene files use.
namespace deuce {

class Registry;

void register_game_components(Registry& registry);
// One per game folder, each in its folder's components.cpp.
void register_match_components(Registry& registry);
void register_rally_components(Registry& registry);
void register_frontend_components(Registry& registry);
void register_announcer_components(Registry& registry);
void register_services_components(Registry& registry);
void register_effects_components(Registry& registry);

}  // namespace deuce
