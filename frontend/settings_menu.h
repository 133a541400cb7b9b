#pragma once
// The SETTINGS screen and the RECORD screen, opened from the main menu and from the pause overlay.
// Each control changes one of the player's settings, saves it at once and shows the new value; the
// sound levels reach the mixer at once, and every other setting is read where it takes effect at the
// moment it matters (the next frame, strike, replay or match). The record screen is filled from the
// store each time it opens.
#include <string>
#include <vector>

#include "game/player_settings.h"
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Button;
class Object;
class Text;

class Settings_Menu : public Behaviour {
public:
    static void describe(Describer<Settings_Menu>& d);

    Object* Panel_Settings = nullptr;
    Object* Panel_Record = nullptr;
    // The value shown for each setting.
    Text* T_Announcer = nullptr;
    Text* T_Effects = nullptr;
    Text* T_Games = nullptr;
    Text* T_Replays = nullptr;
    Text* T_Left_Handed = nullptr;
    Text* T_Reduced_Motion = nullptr;
    Text* T_Battery_Saver = nullptr;
    Text* T_Vibration = nullptr;
    // The steppers, off at the end of their range.
    Button* Announcer_Down = nullptr;
    Button* Announcer_Up = nullptr;
    Button* Effects_Down = nullptr;
    Button* Effects_Up = nullptr;
    Button* Games_Down = nullptr;
    Button* Games_Up = nullptr;
    Button* Button_Vibration = nullptr;  // off where the device cannot vibrate
    // Authored texts.
    std::string Text_On = "ON";
    std::string Text_Off = "OFF";
    std::string Text_No_Vibration = "NOT ON THIS DEVICE";
    Color Color_On{0.16f, 0.55f, 0.3f, 1.0f};  // a switch's button while on
    Color Color_Off{0.3f, 0.32f, 0.38f, 1.0f};
    // The record's figures.
    std::vector<Text*> T_Kind_Records;  // one a kind: ROOKIE, EXPERIENCED, PROFESSIONAL, TOURNAMENT
    Text* T_Best_Rung = nullptr;
    Text* T_Longest_Rally = nullptr;
    Text* T_Aces = nullptr;
    Text* T_Double_Faults = nullptr;
    Text* T_Serve_Points = nullptr;
    Text* T_Return_Points = nullptr;
    std::string Text_Won_Of = " WON OF ";  // "3 WON OF 5"
    std::string Text_No_Rung = "NONE YET";
    std::string Text_Rung = "RUNG ";    // "RUNG 8", counted from 1
    std::string Text_Shots = " SHOTS";  // "12 SHOTS"

    // Controls.
    void OnSettings();
    void OnRecord();
    void OnClose();
    void OnAnnouncerDown();
    void OnAnnouncerUp();
    void OnEffectsDown();
    void OnEffectsUp();
    void OnGamesDown();
    void OnGamesUp();
    void OnReplays();
    void OnLeftHanded();
    void OnReducedMotion();
    void OnBatterySaver();
    void OnVibration();

protected:
    void start() override;

private:
    int value(Setting setting);
    // Stores and saves a new value (held to the setting's range) and shows every value again.
    void change(Setting setting, int value);
    void step(Setting setting, int by) { change(setting, value(setting) + by); }
    void toggle(Setting setting) { change(setting, value(setting) != 0 ? 0 : 1); }
    void show_settings();
    void show_record();
    // A switch's value, in its text and in its button's colour.
    void show_switch(Text* value, bool on);

    bool logged_[setting_count] = {};
};

}  // namespace deuce
