#pragma once
// The announcer's and the effects' volumes from the player's settings, given to the mixer. The sound
// switch stays above both: off silences everything whatever they are.
namespace deuce {

class Engine;

void apply_sound_levels(Engine& engine);

}  // namespace deuce
