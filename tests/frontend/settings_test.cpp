// The SETTINGS screen through its real controls: each setting takes effect at once where it is used,
// and a game started again on the same store (a restart) finds it as the player left it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frontend/frame_pacer.h"
#include "frontend/settings_menu.h"
#include "game/scenes.h"
#include "match/game_manager.h"
#include "match/winning_celebration.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "rally/racket_trigger.h"
#include "rally/replay_system.h"
#include "support/frontend_fixture.h"
#include "support/match_state_rig.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// The trailing slash lets a row's own path be appended directly. The main menu and the pause
// overlay reach the same panel, so this one prefix serves the tests of both.
const std::string rows = "Canvas_Settings/Panel_Settings/Card/Rows/";

// Compares the middle of the button with half the screen's width. A missing button also gives
// false, so a caller expecting true fails instead of crashing.
bool sound_switch_on_left(Frontend_Fixture& f) {
    const Object* sound = f.object("Canvas_Menu/Button_Sound");
    return sound && sound->get<Widget>()->screen_rect().center().x < f.engine().screen_size().x * 0.5f;
}

// The match scene, a single match, its opening over.
void open_single_match(Frontend_Fixture& f) {
    // The match type has to be stored before the scene opens, because the match takes its length
    // from it: 0 leaves the length to the setting, while a stored 1 is the tournament, which
    // ignores it. The function is void because ASSERT_TRUE needs a bare return, and that return
    // leaves only this helper.
    f.prefs().write_int("Match_Type", 0);
    f.prefs().save();
    ASSERT_TRUE(f.open(scenes::match));
}

// One row of the table the restart test walks. The taps are made in order, the key must then hold
// the stored value, at_once runs in the same game and after_restart in a second one on the same
// directory. A null at_once is skipped, but after_restart is called without a check, so every case
// has to supply one.
struct Setting_Case {
    const char* name;
    std::vector<std::string> taps;  // on the settings screen of the main menu
    const char* key;
    int stored;
    // The setting at work: right after the taps (in the menu), and in a game started again.
    std::function<void(Frontend_Fixture&)> at_once;
    std::function<void(Frontend_Fixture&)> after_restart;
};

const std::vector<Setting_Case>& cases() {
    // Built on the first call and not at program start, so the path prefix the entries are joined
    // from is already initialised.
    static const std::vector<Setting_Case> all = {
        {"announcer volume",
         {rows + "Row_Announcer/Button_Down", rows + "Row_Announcer/Button_Down"},
         "Settings_Announcer_Volume",
         8,
         [](Frontend_Fixture& f) {
             // The store keeps whole steps and the mixer takes tenths: two taps go from 10 to 8,
             // which plays at 0.8. The other group is checked too, to show that one row does not
             // move both volumes.
             EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Voice), 0.8f);
             EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Effects), 1.0f);
         },
         [](Frontend_Fixture& f) {
             ASSERT_TRUE(f.open(scenes::match));
             EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Voice), 0.8f);
         }},
        {"effects volume",
         {rows + "Row_Effects/Button_Down"},
         "Settings_Effects_Volume",
         9,
         [](Frontend_Fixture& f) {
             EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Effects), 0.9f);
             EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Voice), 1.0f);
         },
         [](Frontend_Fixture& f) {
             ASSERT_TRUE(f.open(scenes::main_menu));
             EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Effects), 0.9f);
         }},
        {"match length",
         {rows + "Row_Games/Button_Down", rows + "Row_Games/Button_Down", rows + "Row_Games/Button_Down"},
         "Settings_Match_Games",
         1,  // the third tap finds the button off at the range's end
         [](Frontend_Fixture& f) {
             // The length starts at 3, so two taps bring it to 1. The third changes nothing, and
             // the value stays at 1 instead of reaching 0.
             EXPECT_FALSE(f.get<Button>(rows + "Row_Games/Button_Down")->interactable);
             EXPECT_EQ(f.get<Text>(rows + "Row_Games/Value")->text, "1");
         },
         [](Frontend_Fixture& f) {
             open_single_match(f);
             EXPECT_EQ(f.get<Game_Manager>("Main Camera")->state().Total_Games, 1);
         }},
        {"replays off",
         {rows + "Row_Replays/Button_Toggle"},
         "Settings_Replays",
         0,
         [](Frontend_Fixture& f) { EXPECT_EQ(f.get<Text>(rows + "Row_Replays/Button_Toggle/Value")->text, "OFF"); },
         [](Frontend_Fixture& f) {
             open_single_match(f);
             Replay_System* replay = f.get<Replay_System>("Main Camera");
             f.run_for(8.0);
             // The replay calls are made directly, so no point has to be played to get here. Both
             // are tried: preparing must leave the in-game interface up, and playing must leave
             // the system recording.
             replay->Prepare_Replay();
             // Straight on: the replay panel never shows, the next serve follows at once.
             EXPECT_FALSE(f.object("UI/Panel_Replay")->active_self());
             EXPECT_TRUE(f.object("UI/InGame_UI")->active_self());
             replay->Play_Replay();
             f.step();
             EXPECT_FALSE(f.object("UI/Panel_Replay")->active_self());
             EXPECT_TRUE(replay->recording());
         }},
        {"left-handed",
         {rows + "Row_Left_Handed/Button_Toggle"},
         "Settings_Left_Handed",
         1,
         [](Frontend_Fixture& f) {
             f.step();
             EXPECT_TRUE(sound_switch_on_left(f));
         },
         [](Frontend_Fixture& f) {
             ASSERT_TRUE(f.open(scenes::main_menu));
             EXPECT_TRUE(sound_switch_on_left(f));
             // Loading alone does not start the scene's scripts, so two frames are stepped by hand
             // before the rectangles are read.
             ASSERT_TRUE(f.load(scenes::match));
             f.step(2);
             const Object* pause = f.object("UI/InGame_UI/Button_Pause");
             const Object* board = f.object("UI/Scoreboard/Panel");
             // The button's middle must lie left of the panel's left edge, a stricter test than
             // comparing the two middles.
             EXPECT_LT(pause->get<Widget>()->screen_rect().center().x, board->get<Widget>()->screen_rect().min.x);
         }},
        {"reduced motion",
         {rows + "Row_Reduced_Motion/Button_Toggle"},
         "Settings_Reduced_Motion",
         1,
         nullptr,
         [](Frontend_Fixture& f) {
             open_single_match(f);
             // The racket far to one side: the view stays square to the court.
             Object* racket = f.object("Court/Rackets/Racket_Player");
             Vec3 at = racket->local_position();
             at.z = 4.0f;
             racket->set_local_position(at);
             f.run_for(1.0);
             const float yaw = f.object("Cameras/CamRig_Game")->euler().y;
             // Brings the yaw into the range around zero before comparing. A view turned a hair
             // the other way may read 359.995: adding 180 gives 539.995, the remainder is 179.995,
             // and taking 180 off leaves -0.005, which is within the tolerance. The raw angle
             // would fail.
             EXPECT_NEAR(std::fmod(yaw + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
             // A won match's celebration: the firecrackers sound, no burst is shown.
             Winning_Celebration* party = f.get<Winning_Celebration>("Main Camera");
             party->Start_Celebration();
             f.step();
             // The pointer is asserted before it is followed, and a frame has passed since the
             // start call, so a burst switched on during that frame would be caught as well.
             ASSERT_TRUE(party->Firecrackers);
             EXPECT_FALSE(party->Firecrackers->active_self());
         }},
        {"battery saver",
         {rows + "Row_Battery_Saver/Button_Toggle"},
         "Settings_Battery_Saver",
         1,
         nullptr,
         [](Frontend_Fixture& f) {
             open_single_match(f);
             f.step();
             // The opening card is no rally: 30 frames a second.
             EXPECT_EQ(f.engine().app().frame_rate_cap(), 30);
             // The status is set directly, so no serve has to be played. The cap must follow on
             // the next frame, which shows that the saver slows the still screens and leaves a
             // rally alone.
             f.get<Game_Manager>("Main Camera")->Set_Game_Status_Playing();
             f.step();
             EXPECT_EQ(f.engine().app().frame_rate_cap(), 0);
         }},
    };
    return all;
}

// A restart is played by two fixtures on one temporary directory. The first lives in an inner
// block and is destroyed before the second is built, so whatever the second finds must have come
// through the stored files and not from memory.
TEST(Settings_Screen, EachSettingTakesEffectAtOnceAndIsKeptOverARestart) {
    for (const Setting_Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Temp_Dir dir;
        {
            Frontend_Fixture f(1, dir.path());
            ASSERT_TRUE(f.open(scenes::main_menu));
            ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Settings"));
            // The result of a tap is not asserted here, because the match length case deliberately
            // taps a button that is already off. A tap that misses by mistake shows up in the
            // stored value below.
            for (const std::string& control : c.taps) f.tap(control);
            // The fallback of -1 is no case's stored value, so a key that was never written fails
            // even where 0 is expected.
            EXPECT_EQ(f.prefs().read_int(c.key, -1), c.stored);
            if (c.at_once) c.at_once(f);
        }
        Frontend_Fixture again(1, dir.path());
        EXPECT_EQ(again.prefs().read_int(c.key, -1), c.stored);
        c.after_restart(again);
    }
}

// The switch works on the master volume and leaves the group volumes as they were. Both groups
// fall silent through the master, and the player's own levels are still there when the sound comes
// back.
TEST(Settings_Screen, TheSoundSwitchStillSilencesBothGroups) {
    Frontend_Fixture f;
    ASSERT_TRUE(f.open(scenes::main_menu));
    ASSERT_TRUE(f.tap("Canvas_Menu/Button_Sound"));
    EXPECT_EQ(f.engine().audio().master_volume(), 0.0f);
    EXPECT_EQ(f.engine().audio().group_volume(Sound_Group::Voice), 1.0f);
}

TEST(Settings_Screen, OpensFromThePauseOverlayAndClosesBackToIt) {
    Frontend_Fixture f;
    open_single_match(f);
    f.run_for(8.0);
    ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Buttons/Button_Settings"));
    EXPECT_TRUE(f.object("Canvas_Settings/Panel_Settings")->active());
    ASSERT_TRUE(f.tap(rows + "Row_Effects/Button_Down"));
    EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Effects), 0.9f);
    // Going back must close the settings panel alone. If it also closed the overlay, the player
    // would drop straight into a running match.
    ASSERT_TRUE(f.tap("Canvas_Settings/Panel_Settings/Card/Button_Back"));
    EXPECT_FALSE(f.object("Canvas_Settings/Panel_Settings")->active());
    EXPECT_TRUE(f.object("Canvas_Pause")->active());
    // Still paused: the pause overlay draws at the still-screen rate.
    EXPECT_EQ(f.engine().app().frame_rate_cap(), 30);
}

// The player is given one game, then the length is lowered twice from 3. At 2 the match can still
// go on, so the change is taken. At 1 the player would already have won, so the running match
// stays at 2 while the stored setting becomes 1 for later matches.
TEST(Settings_Screen, AMatchLengthChangedMidMatchTakesEffectButNeverEndsTheMatchOnTheSpot) {
    Frontend_Fixture f;
    open_single_match(f);
    f.run_for(8.0);
    Game_Manager* gm = f.get<Game_Manager>("Main Camera");
    // The match state is written through the rig, which spares the test from playing a whole game.
    rig(*gm).Games_Player = 1;
    ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Buttons/Button_Settings"));
    ASSERT_TRUE(f.tap(rows + "Row_Games/Button_Down"));  // first to 2
    EXPECT_EQ(gm->state().Total_Games, 2);
    ASSERT_TRUE(f.tap(rows + "Row_Games/Button_Down"));  // first to 1, but the player has a game already
    EXPECT_EQ(gm->state().Total_Games, 2);
    EXPECT_FALSE(gm->state().IsGameOver);
    EXPECT_EQ(f.prefs().read_int("Settings_Match_Games", 0), 1);
    // The tournament keeps its own length whatever the setting.
    Frontend_Fixture t;
    // A stored length of 1 differs from the expected 3, so the check fails if the tournament reads
    // the setting.
    t.prefs().write_int("Settings_Match_Games", 1);
    t.prefs().write_int("Match_Type", 1);
    ASSERT_TRUE(t.open(scenes::match));
    EXPECT_EQ(t.get<Game_Manager>("Main Camera")->state().Total_Games, 3);
}

// The loop value is both the stored switch and the expected number of buzzes: one strike gives 1
// with the switch on and 0 with it off. The strike is made by calling the trigger with the ball,
// so it does not depend on the ball's flight.
TEST(Settings_Screen, VibrationBuzzesOnTheStrikeOnlyWhereTheDeviceCanAndWhileItIsOn) {
    for (const int on : {1, 0}) {
        Frontend_Fixture f;
        f.prefs().write_int("Settings_Vibration", on);
        open_single_match(f);
        f.run_for(8.0);
        Object* ball = f.object("Ball");
        f.get<Racket_Trigger>("Court/Rackets/Racket_Player/Strike_Volume")->on_trigger_enter(*ball);
        EXPECT_EQ(f.engine().app().vibrations(), on);
    }
    // A desktop has no motor: the switch says so and takes no tap.
    Frontend_Fixture f;
    ASSERT_TRUE(f.open(scenes::main_menu));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Settings"));
    EXPECT_FALSE(f.get<Button>(rows + "Row_Vibration/Button_Toggle")->usable());
    EXPECT_EQ(f.get<Text>(rows + "Row_Vibration/Button_Toggle/Value")->text, "NOT ON THIS DEVICE");
}

// Bad values fall back to the default and are not clamped to the nearest end. Clamping -4 would
// silence the announcer at 0.0, whereas the default plays at 1.0, and a length of 9 becomes the
// usual 3.
TEST(Settings_Screen, AStoredValueOutOfRangeIsReadAsTheDefault) {
    Frontend_Fixture f;
    f.prefs().write_int("Settings_Match_Games", 9);
    f.prefs().write_int("Settings_Announcer_Volume", -4);
    open_single_match(f);
    EXPECT_EQ(f.get<Game_Manager>("Main Camera")->state().Total_Games, 3);
    EXPECT_FLOAT_EQ(f.engine().audio().group_volume(Sound_Group::Voice), 1.0f);
}

}  // namespace
}  // namespace deuce
