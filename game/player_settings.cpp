/*
 * Holds the key, range and default of the settings in one table and reads stored values through
 * it. stored_setting checks a value against its row, and stored_volume builds on it to give a
 * mixer volume.
 */
#include "game/player_settings.h"

#include "game/keys.h"
#include "platform/prefs.h"

namespace deuce {

namespace {

// Rows stand in the order of the Setting enum, whose value is the index, so a new setting needs
// its row at the same place and a larger setting_count.
constexpr Setting_Info infos[setting_count] = {
    {keys::settings_announcer_volume, 0, 10, 10}, {keys::settings_effects_volume, 0, 10, 10},
    {keys::settings_match_games, 1, 3, 3},        {keys::settings_replays, 0, 1, 1},
    {keys::settings_left_handed, 0, 1, 0},        {keys::settings_reduced_motion, 0, 1, 0},
    {keys::settings_battery_saver, 0, 1, 0},      {keys::settings_vibration, 0, 1, 1},
};

}  // namespace

const Setting_Info& setting_info(Setting setting) { return infos[static_cast<int>(setting)]; }

int stored_setting(const Prefs& prefs, Setting setting, bool& logged) {
    const Setting_Info& info = setting_info(setting);
    // The default also replaces values past either end, with no clamping: a stored 5 for
    // Reduced_Motion reads as 0, not 1.
    return prefs.read_int_in_range(info.key, info.fallback, Int_Range{info.lo, info.hi, info.fallback, info.fallback},
                                   "settings", logged);
}

float stored_volume(const Prefs& prefs, Setting setting, bool& logged) {
    // Tenths become a fraction, so 7 gives 0.7; this suits only the two settings that run from 0
    // to 10.
    return static_cast<float>(stored_setting(prefs, setting, logged)) / 10.0f;
}

}  // namespace deuce
