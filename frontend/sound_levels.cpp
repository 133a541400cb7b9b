#include "frontend/sound_levels.h"

#include "game/player_settings.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace deuce {

void apply_sound_levels(Engine& engine) {
    // Read when a scene opens or the player changes one: a bad stored value is said each time, rarely.
    bool logged = false;
    Audio& audio = engine.audio();
    audio.set_group_volume(Sound_Group::Voice, stored_volume(engine.prefs(), Setting::Announcer_Volume, logged));
    logged = false;
    audio.set_group_volume(Sound_Group::Effects, stored_volume(engine.prefs(), Setting::Effects_Volume, logged));
}

}  // namespace deuce
