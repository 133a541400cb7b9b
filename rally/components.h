#pragma once
// The rally: rackets, strikes, opponent, ball, camera and replay: this folder's behaviours, by the names the scene
// files use. app/ calls it.
namespace deuce {

class Registry;

void register_rally_components(Registry& registry);

}  // namespace deuce
