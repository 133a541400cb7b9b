/*
 * Fills the two panels from the preference store and writes the player's changes back to it. A tap
 * reaches step() or toggle() in the header, which reads the stored value and hands a new one to
 * change(); that clamps it, saves it and redraws the settings panel. No setting is cached here:
 * each redraw reads the store again through value(). The record goes one way, from the store into
 * its texts.
 */
#include "frontend/settings_menu.h"

#include <algorithm>
#include <string>

#include "frontend/player_record.h"
#include "frontend/sound_levels.h"
#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

// Assigns only when the text differs, so a redraw of the whole panel after one tap leaves the
// other labels untouched. A widget the scene leaves unset is skipped.
void set_text(Text* t, const std::string& text) {
    if (t && t->text != text) t->text = text;
}

void set_usable(Button* b, bool usable) {
    if (b) b->interactable = usable;
}

// Volumes are kept in tenths, so a stored 7 reads "70%".
std::string percent(int tenths) { return std::to_string(tenths * 10) + "%"; }

// Adds no spaces of its own, so the joint must bring them. Nothing is divided, so a player with no
// matches simply gets zeros on both sides.
std::string won_of(int won, int played, const std::string& joint) {
    return std::to_string(won) + joint + std::to_string(played);
}

}  // namespace

// Each string is the name by which outside data reaches a field or a control, so renaming a member
// is harmless while changing its string is not.
void Settings_Menu::describe(Describer<Settings_Menu>& d) {
    d.field("Panel_Settings", &Settings_Menu::Panel_Settings);
    d.field("Panel_Record", &Settings_Menu::Panel_Record);
    d.field("T_Announcer", &Settings_Menu::T_Announcer);
    d.field("T_Effects", &Settings_Menu::T_Effects);
    d.field("T_Games", &Settings_Menu::T_Games);
    d.field("T_Replays", &Settings_Menu::T_Replays);
    d.field("T_Left_Handed", &Settings_Menu::T_Left_Handed);
    d.field("T_Reduced_Motion", &Settings_Menu::T_Reduced_Motion);
    d.field("T_Battery_Saver", &Settings_Menu::T_Battery_Saver);
    d.field("T_Vibration", &Settings_Menu::T_Vibration);
    d.field("Announcer_Down", &Settings_Menu::Announcer_Down);
    d.field("Announcer_Up", &Settings_Menu::Announcer_Up);
    d.field("Effects_Down", &Settings_Menu::Effects_Down);
    d.field("Effects_Up", &Settings_Menu::Effects_Up);
    d.field("Games_Down", &Settings_Menu::Games_Down);
    d.field("Games_Up", &Settings_Menu::Games_Up);
    d.field("Button_Vibration", &Settings_Menu::Button_Vibration);
    d.field("Text_On", &Settings_Menu::Text_On);
    d.field("Text_Off", &Settings_Menu::Text_Off);
    d.field("Text_No_Vibration", &Settings_Menu::Text_No_Vibration);
    d.field("Color_On", &Settings_Menu::Color_On);
    d.field("Color_Off", &Settings_Menu::Color_Off);
    d.field("T_Kind_Records", &Settings_Menu::T_Kind_Records);
    d.field("T_Best_Rung", &Settings_Menu::T_Best_Rung);
    d.field("T_Longest_Rally", &Settings_Menu::T_Longest_Rally);
    d.field("T_Aces", &Settings_Menu::T_Aces);
    d.field("T_Double_Faults", &Settings_Menu::T_Double_Faults);
    d.field("T_Serve_Points", &Settings_Menu::T_Serve_Points);
    d.field("T_Return_Points", &Settings_Menu::T_Return_Points);
    d.field("Text_Won_Of", &Settings_Menu::Text_Won_Of);
    d.field("Text_No_Rung", &Settings_Menu::Text_No_Rung);
    d.field("Text_Rung", &Settings_Menu::Text_Rung);
    d.field("Text_Shots", &Settings_Menu::Text_Shots);
    d.op("OnSettings", &Settings_Menu::OnSettings);
    d.op("OnRecord", &Settings_Menu::OnRecord);
    d.op("OnClose", &Settings_Menu::OnClose);
    d.op("OnAnnouncerDown", &Settings_Menu::OnAnnouncerDown);
    d.op("OnAnnouncerUp", &Settings_Menu::OnAnnouncerUp);
    d.op("OnEffectsDown", &Settings_Menu::OnEffectsDown);
    d.op("OnEffectsUp", &Settings_Menu::OnEffectsUp);
    d.op("OnGamesDown", &Settings_Menu::OnGamesDown);
    d.op("OnGamesUp", &Settings_Menu::OnGamesUp);
    d.op("OnReplays", &Settings_Menu::OnReplays);
    d.op("OnLeftHanded", &Settings_Menu::OnLeftHanded);
    d.op("OnReducedMotion", &Settings_Menu::OnReducedMotion);
    d.op("OnBatterySaver", &Settings_Menu::OnBatterySaver);
    d.op("OnVibration", &Settings_Menu::OnVibration);
}

// Both panels start closed whatever state they were authored in. The settings texts are filled all
// the same, so the labels hold stored values before the first opening.
void Settings_Menu::start() {
    if (Panel_Settings) Panel_Settings->set_active(false);
    if (Panel_Record) Panel_Record->set_active(false);
    show_settings();
}

// Each setting has its own flag in logged_, indexed by its enum value, so a bad stored value is
// not reported again at every redraw. The enumerators must therefore run from 0 and stay below
// setting_count.
int Settings_Menu::value(Setting setting) {
    return stored_setting(engine().prefs(), setting, logged_[static_cast<int>(setting)]);
}

void Settings_Menu::change(Setting setting, int v) {
    const Setting_Info& info = setting_info(setting);
    Prefs& prefs = engine().prefs();
    // Callers may pass a value one step outside the range: with a range of 0 to 10, a step up from
    // 10 asks for 11 and stores 10.
    prefs.write_int(info.key, std::clamp(v, info.lo, info.hi));
    prefs.save();
    // The mixer keeps its own levels and has to be told. This comes after the write because
    // apply_sound_levels() reads the volumes back from the store.
    if (setting == Setting::Announcer_Volume || setting == Setting::Effects_Volume) apply_sound_levels(engine());
    // Redraws everything from the store, so a stepper goes dead on the very tap that reaches the
    // end of its range.
    show_settings();
}

void Settings_Menu::show_settings() {
    const int announcer = value(Setting::Announcer_Volume);
    const int effects = value(Setting::Effects_Volume);
    const int games = value(Setting::Match_Games);
    set_text(T_Announcer, percent(announcer));
    set_text(T_Effects, percent(effects));
    set_text(T_Games, std::to_string(games));
    // One range serves both volumes: the effects steppers are also held to the announcer's limits.
    const Setting_Info& volume = setting_info(Setting::Announcer_Volume);
    const Setting_Info& length = setting_info(Setting::Match_Games);
    // The comparisons are strict, so at the lowest value the down button is off while the up
    // button still works.
    set_usable(Announcer_Down, announcer > volume.lo);
    set_usable(Announcer_Up, announcer < volume.hi);
    set_usable(Effects_Down, effects > volume.lo);
    set_usable(Effects_Up, effects < volume.hi);
    set_usable(Games_Down, games > length.lo);
    set_usable(Games_Up, games < length.hi);
    show_switch(T_Replays, value(Setting::Replays) != 0);
    show_switch(T_Left_Handed, value(Setting::Left_Handed) != 0);
    show_switch(T_Reduced_Motion, value(Setting::Reduced_Motion) != 0);
    show_switch(T_Battery_Saver, value(Setting::Battery_Saver) != 0);
    // A device without a motor has nothing to switch: the control says so and takes no tap.
    const bool can_vibrate = engine().app().can_vibrate();
    set_usable(Button_Vibration, can_vibrate);
    show_switch(T_Vibration, can_vibrate && value(Setting::Vibration) != 0);
    // Has to follow show_switch(), which has just written Text_Off here. The button keeps the off
    // colour.
    if (!can_vibrate) set_text(T_Vibration, Text_No_Vibration);
}

// The colour goes to the image on the text's parent, so the label must be a direct child of its
// button. Without a parent or an image there, only the text changes.
void Settings_Menu::show_switch(Text* value, bool on) {
    set_text(value, on ? Text_On : Text_Off);
    Object* button = value ? value->object().parent() : nullptr;
    if (Image_Widget* image = button ? button->get<Image_Widget>() : nullptr) image->color = on ? Color_On : Color_Off;
}

void Settings_Menu::show_record() {
    const Player_Record r = read_record(engine().prefs());
    // Stops at the shorter of the two lists: a scene with three texts shows the first three kinds,
    // and a fifth text would be left as authored.
    for (std::size_t k = 0; k < T_Kind_Records.size() && k < static_cast<std::size_t>(record_kinds); ++k)
        set_text(T_Kind_Records[k], won_of(r.won[k], r.played[k], Text_Won_Of));
    // The stored rung counts from 0 and is negative when there is none: 0 reads "RUNG 1" and -1
    // gives Text_No_Rung.
    set_text(T_Best_Rung, r.best_rung < 0 ? Text_No_Rung : Text_Rung + std::to_string(r.best_rung + 1));
    set_text(T_Longest_Rally, std::to_string(r.longest_rally) + Text_Shots);
    set_text(T_Aces, std::to_string(r.aces));
    set_text(T_Double_Faults, std::to_string(r.double_faults));
    set_text(T_Serve_Points, won_of(r.serve_won, r.serve_points, Text_Won_Of));
    set_text(T_Return_Points, won_of(r.return_won, r.return_points, Text_Won_Of));
}

// The texts are filled before the panel appears, so old values are not seen. Closing the other
// panel keeps the two from overlapping.
void Settings_Menu::OnSettings() {
    show_settings();
    if (Panel_Record) Panel_Record->set_active(false);
    if (Panel_Settings) Panel_Settings->set_active(true);
}

// The figures are read once, at opening; they do not follow the store while the panel stays up.
void Settings_Menu::OnRecord() {
    show_record();
    if (Panel_Settings) Panel_Settings->set_active(false);
    if (Panel_Record) Panel_Record->set_active(true);
}

void Settings_Menu::OnClose() {
    if (Panel_Settings) Panel_Settings->set_active(false);
    if (Panel_Record) Panel_Record->set_active(false);
}

// The end of the range needs no test in the steppers, since change() clamps whatever they ask for.
void Settings_Menu::OnAnnouncerDown() { step(Setting::Announcer_Volume, -1); }
void Settings_Menu::OnAnnouncerUp() { step(Setting::Announcer_Volume, 1); }
void Settings_Menu::OnEffectsDown() { step(Setting::Effects_Volume, -1); }
void Settings_Menu::OnEffectsUp() { step(Setting::Effects_Volume, 1); }
void Settings_Menu::OnGamesDown() { step(Setting::Match_Games, -1); }
void Settings_Menu::OnGamesUp() { step(Setting::Match_Games, 1); }
// For a switch any stored value but 0 counts as on, so the first tap on a stored 2 writes 0 and
// the next writes 1.
void Settings_Menu::OnReplays() { toggle(Setting::Replays); }
void Settings_Menu::OnLeftHanded() { toggle(Setting::Left_Handed); }
void Settings_Menu::OnReducedMotion() { toggle(Setting::Reduced_Motion); }
void Settings_Menu::OnBatterySaver() { toggle(Setting::Battery_Saver); }
void Settings_Menu::OnVibration() { toggle(Setting::Vibration); }

}  // namespace deuce
