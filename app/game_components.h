#pragma once
// Every behaviour class of the game, by the names the scene files use: each game folder's own
// registration, in one call.
namespace deuce {

class Registry;

void register_game_components(Registry& registry);

}  // namespace deuce
