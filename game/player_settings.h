#pragma once
// The player's settings from the SETTINGS screen, kept in the preference store under keys of their
// own. Every reader takes them through stored_setting, at the moment it needs one, so a change on the
// screen takes effect at once wherever it is read. A stored value outside its range (a hand edit) is
// read as the setting's default and logged once per `logged` flag.
#include <string_view>

namespace deuce {

class Prefs;

enum class Setting : int {
    Announcer_Volume = 0,  // 0..10, tenths of full volume for the announcer's voice
    Effects_Volume,        // 0..10 for every other sound
    Match_Games,           // games a side must win in a single match, 1..3
    Replays,               // 1: a replay after each game; 0: straight on to the next serve
    Left_Handed,           // 1: the pause and sound controls and the hints on the other side
    Reduced_Motion,        // 1: no camera sway, no fireworks
    Battery_Saver,         // 1: fewer frames drawn in menus and between points
    Vibration,             // 1: a buzz on each of the player's strikes, where the device has it
};
inline constexpr int setting_count = 8;

struct Setting_Info {
    std::string_view key;
    int lo;
    int hi;
    int fallback;  // when nothing, or something out of range, is stored
};

const Setting_Info& setting_info(Setting setting);
int stored_setting(const Prefs& prefs, Setting setting, bool& logged);
inline bool setting_on(const Prefs& prefs, Setting setting, bool& logged) {
    return stored_setting(prefs, setting, logged) != 0;
}
// A volume setting as a mixer volume, 0..1.
float stored_volume(const Prefs& prefs, Setting setting, bool& logged);

}  // namespace deuce
