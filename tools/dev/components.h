#pragma once
// The developer's behaviours: probes and triggers that no shipped scene places, so the game's
// registry (app/game_components.h) leaves them out. Tests and developer tools add them beside it.
namespace deuce {

class Registry;

void register_developer_components(Registry& registry);

}  // namespace deuce
