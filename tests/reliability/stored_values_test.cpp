// Stored values out of range, as a hand-edited or older save can hold them: every scene (0 splash,
// 1 main menu, 2 match, 3 store) starts, runs a few hundred frames, shows something from its lists,
// and says in the log, once per reader, which value it could not use.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/store_script.h"
#include "frontend/ui_manager.h"
#include "game/main_camera.h"
#include "match/countries_list.h"
#include "match/match_controller.h"
#include "platform/prefs.h"
#include "support/frontend_fixture.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

struct Hostile_Save {
    const char* name;
    std::map<std::string, int> keys;
    const char* key_in_log;  // a key whose bad value a reader must name in the log
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const Hostile_Save& save, std::ostream* os) { *os << save.name; }

const std::vector<Hostile_Save>& saves() {
    static const std::vector<Hostile_Save> all = {
        {"player country 25", {{"Country_Player", 25}}, "Country_Player"},
        {"player country -3", {{"Country_Player", -3}}, "Country_Player"},
        {"opponent countries out of the list",
         {{"Country_AI_Match", 25}, {"Country_AI_Tournament", -3}, {"Match_Type", 1}},
         "Country_AI_Tournament"},
        {"tournament rung 99", {{"Country_AI_Tournament", 99}, {"Match_Type", 1}}, "Country_AI_Tournament"},
        {"selections 99",
         {{"Selected_Weather", 99},
          {"Selected_Stadium", 99},
          {"Selected_Racket", 99},
          {"Selected_Ball", 99},
          {"Voice_Type", 99}},
         "Selected_Weather"},
        {"selections -1",
         {{"Selected_Weather", -1}, {"Selected_Stadium", -1}, {"Selected_Racket", -1}, {"Selected_Ball", -1}},
         "Selected_Ball"},
        {"negative coins", {{"Current_Money", -500}}, "Current_Money"},
        {"enormous extra time",
         {{"IsExtraTime", 1}, {"Total_Games", 2000000000}, {"Game_Player", -7}, {"Game_AI", 2000000000}},
         "Total_Games"},
        {"previous tournament weather and stadium out of range",
         {{"IsExtraTime", 1}, {"Match_Type", 1}, {"Previous_Weather", 99}, {"Previous_Stadium", -1}},
         "Previous_Weather"},
        {"unknown match type and difficulty", {{"Match_Type", 5}, {"Match_Difficulty", 7}}, "Match_Difficulty"},
        {"ladder progress out of range", {{"Country_Tournament_Last_Win", 50}}, "Country_Tournament_Last_Win"},
        {"player's settings out of range",
         {{"Settings_Match_Games", 0},
          {"Settings_Announcer_Volume", 40},
          {"Settings_Effects_Volume", -2},
          {"Settings_Left_Handed", 7},
          {"Settings_Battery_Saver", -1},
          {"Settings_Replays", 3}},
         "Settings_Match_Games"},
    };
    return all;
}

int lines_naming(const Log_Capture& log, const std::string& key) {
    int n = 0;
    for (const Log_Entry& e : log.entries())
        if (e.level != Log_Level::Info && e.text.find(key) != std::string::npos) ++n;
    return n;
}

class Stored_Values : public ::testing::TestWithParam<Hostile_Save> {
protected:
    // Writes the save, loads the scene and runs 300 frames; false when the scene did not run.
    bool play(int scene) {
        for (const std::pair<const std::string, int>& k : GetParam().keys) f.prefs().write_int(k.first, k.second);
        if (!f.prefs().save()) return false;
        log.clear();
        if (!f.load(scene)) return false;
        f.step(300);
        return f.engine().fatal_error().empty() && f.engine().has_scene();
    }

    Log_Capture log;
    Frontend_Fixture f{1};
};

// Lists are never read outside (the asan build checks every access), nothing stops, and the log
// names the bad value at most once per reader.
TEST_P(Stored_Values, EveryScenePlaysOnWithoutReadingOutsideAList) {
    for (int scene : {0, 1, 2, 3}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        ASSERT_TRUE(play(scene)) << f.engine().fatal_error();
        EXPECT_LE(lines_naming(log, GetParam().key_in_log), 4) << "said more than once per reader";
        if (scene == 3) {
            const Store_Script* store = main_camera_component<Store_Script>(f.scene());
            ASSERT_NE(store, nullptr);
            EXPECT_GE(store->selected(Store_Script::Category::Country), 0);
            EXPECT_LT(store->selected(Store_Script::Category::Country), 20);
            EXPECT_GE(store->selected(Store_Script::Category::Weather), 0);
            EXPECT_GE(store->selected(Store_Script::Category::Ball), 0);
        }
    }
}

// What the match and the store show for such a save: countries from the list, a match that can
// end, coins that are not negative.
TEST_P(Stored_Values, TheMatchAndTheStoreShowValuesFromTheirLists) {
    ASSERT_TRUE(play(2));
    const Match_Controller* gm = main_camera_component<Match_Controller>(f.scene());
    const Countries_List* cl = main_camera_component<Countries_List>(f.scene());
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(cl, nullptr);
    const int count = static_cast<int>(cl->Country_Names.size());
    EXPECT_GE(gm->state().Country_Player, 0);
    EXPECT_LT(gm->state().Country_Player, count);
    EXPECT_GE(gm->state().Country_AI, 0);
    EXPECT_LT(gm->state().Country_AI, count);
    EXPECT_GE(gm->state().Total_Games, 1);
    EXPECT_LE(gm->state().Total_Games, 99);
    EXPECT_GE(gm->state().Games_Player, 0);
    EXPECT_LT(gm->state().Games_Player, gm->state().Total_Games);
    EXPECT_GE(gm->state().Games_AI, 0);
    EXPECT_LT(gm->state().Games_AI, gm->state().Total_Games);
    ASSERT_TRUE(play(3));
    const Store_Script* store = main_camera_component<Store_Script>(f.scene());
    ASSERT_NE(store, nullptr);
    EXPECT_GE(store->Current_Money, 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, Stored_Values, ::testing::ValuesIn(saves()),
                         [](const ::testing::TestParamInfo<Hostile_Save>& param_info) {
                             std::string name;
                             for (const char* c = param_info.param.name; *c; ++c)
                                 name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                             return name;
                         });

// Coins near the top of the 32-bit range: a reward must never wrap them round to a negative count.
TEST(Stored_Coins, ARewardNeverWrapsTheCoinsRound) {
    Frontend_Fixture f(1);
    f.prefs().write_int("Current_Money", 2147483600);
    f.prefs().write_int("Match_Type", 0);
    f.prefs().write_int("Reward_Win_Match", 300);
    ASSERT_TRUE(f.open(2));
    UI_Manager* ui = main_camera_component<UI_Manager>(f.scene());
    ASSERT_NE(ui, nullptr);
    ui->Show_Win();
    EXPECT_GE(f.prefs().read_int("Current_Money", 0), 2147483600);
}

// A negative stored reward pays nothing rather than taking coins away, for a win and a loss.
TEST(Stored_Coins, ANegativeRewardPaysNothing) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lose");
        Frontend_Fixture f(1);
        f.prefs().write_int("Current_Money", 1000);
        f.prefs().write_int("Match_Type", 0);
        f.prefs().write_int("Reward_Win_Match", -300);
        f.prefs().write_int("Reward_Lose_Match", -300);
        ASSERT_TRUE(f.open(2));
        UI_Manager* ui = main_camera_component<UI_Manager>(f.scene());
        ASSERT_NE(ui, nullptr);
        if (win)
            ui->Show_Win();
        else
            ui->Show_Lose();
        EXPECT_EQ(f.prefs().read_int("Current_Money", 0), 1000);
    }
}

}  // namespace
}  // namespace deuce
