#include "game/player_settings.h"

#include "platform/prefs.h"

namespace deuce {

namespace {

constexpr Setting_Info infos[setting_count] = {
    {"Settings_Announcer_Volume", 0, 10, 10}, {"Settings_Effects_Volume", 0, 10, 10},
    {"Settings_Match_Games", 1, 3, 3},        {"Settings_Replays", 0, 1, 1},
    {"Settings_Left_Handed", 0, 1, 0},        {"Settings_Reduced_Motion", 0, 1, 0},
    {"Settings_Battery_Saver", 0, 1, 0},      {"Settings_Vibration", 0, 1, 1},
};

}  // namespace

const Setting_Info& setting_info(Setting setting) { return infos[static_cast<int>(setting)]; }

int stored_setting(const Prefs& prefs, Setting setting, bool& logged) {
    const Setting_Info& info = setting_info(setting);
    return prefs.read_int_in_range(info.key, info.fallback, Int_Range{info.lo, info.hi, info.fallback, info.fallback},
                                   "settings", logged);
}

float stored_volume(const Prefs& prefs, Setting setting, bool& logged) {
    return static_cast<float>(stored_setting(prefs, setting, logged)) / 10.0f;
}

}  // namespace deuce
