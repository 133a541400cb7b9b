// A player's journey through the real scenes, by taps on the real widgets only: a single match
// from the menu, its result, the store (buy and choose a ball), back to the menu and into the
// tournament from a ladder tile. Coins and keys are checked at every step.
#include <gtest/gtest.h>

#include <string>

#include "frontend/store_script.h"
#include "frontend/ui_manager.h"
#include "match/match_controller.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "rally/auto_player.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

bool active(Frontend_Fixture& f, const std::string& path) {
    Object* o = f.object(path);
    return o && o->active();
}

bool usable(Frontend_Fixture& f, const std::string& path) {
    const Object* o = f.scene().find_path(path);
    const Button* b = o ? o->get<Button>() : nullptr;
    return b && b->usable();
}

// The built-in player plays the match through the pointer path, as a finger would; an offer of
// extra time after a loss is turned down with its own control. True when the result overlay shows.
bool play_out(Frontend_Fixture& f, double max_seconds) {
    Auto_Player_Settings settings;
    settings.seed = 7;
    Auto_Player player(f.engine(), settings);
    const double until = f.now() + max_seconds;
    while (f.now() < until) {
        if (f.scene().find_path("Canvas_WinLose") && f.scene().find_path("Canvas_WinLose")->active()) {
            player.release();
            f.step();
            return true;
        }
        if (const Object* decline = f.scene().find("Button_Decline"))
            if (decline->active() && decline->get<Button>() && decline->get<Button>()->usable()) {
                player.release();
                f.step();
                f.tap(decline->path());
                continue;
            }
        // A new player reads the first match's hint and taps PLAY; the serves wait for it.
        if (const Object* hint = f.scene().find("Button_Hint_OK"))
            if (hint->active() && hint->get<Button>() && hint->get<Button>()->usable()) {
                player.release();
                f.step();
                f.tap(hint->path());
                continue;
            }
        player.before_frame();
        f.step();
    }
    return false;
}

TEST(Journey, MenuSingleMatchResultStoreBallMenuLadderTileMatch) {
    Frontend_Fixture f(7);
    Prefs& p = f.prefs();
    // A player with some coins from earlier matches.
    p.write_int("Current_Money", 950);

    // Menu: play, single match, rookie.
    ASSERT_TRUE(f.open(1));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Play"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Vs/Button_Rookie"));
    EXPECT_EQ(p.read_int("Match_Type", -1), 0);
    EXPECT_EQ(p.read_int("Match_Difficulty", -1), 0);
    const int win = p.read_int("Reward_Win_Match", -1);
    const int lose = p.read_int("Reward_Lose_Match", -1);
    EXPECT_GT(win, lose);
    EXPECT_EQ(p.read_int("Country_AI_Match", -1), 1);
    f.run_for(0.25);
    ASSERT_EQ(f.engine().scene_index(), 2);
    Match_Controller* gm = f.get<Match_Controller>("Main Camera");
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->state().Match_Type, 0);
    EXPECT_EQ(gm->state().Country_AI, 1);

    // The match, played to its end by the built-in player; then the result overlay.
    ASSERT_TRUE(play_out(f, 1200.0)) << "the match did not end in 20 minutes of game time";
    EXPECT_TRUE(gm->state().IsGameOver);
    const bool won = gm->state().MatchResults == Match_Results::PlayerWin;
    EXPECT_EQ(f.get<Text>("Canvas_WinLose/Card/T_Result")->text,
              won ? "CONGRATULATIONS \n YOU WIN" : "OOPS!!\n YOU LOSE");
    EXPECT_EQ(usable(f, "Canvas_WinLose/Card/Buttons/Button_Next"), won);
    const int coins = 950 + (won ? win : lose);
    EXPECT_EQ(p.read_int("Current_Money", -1), coins);
    EXPECT_EQ(f.get<Text>("Canvas_WinLose/Card/You_Have/T_You_Have")->text, "YOU HAVE : $" + std::to_string(coins));

    // Result: to the store.
    ASSERT_TRUE(f.tap("Canvas_WinLose/Card/Buttons/Button_Store"));
    // The load's 0.2 s, then the store's half-second black cover.
    f.run_for(0.8);
    ASSERT_EQ(f.engine().scene_index(), 3);
    Store_Script* store = f.get<Store_Script>("Main Camera");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Current_Money, coins);
    EXPECT_EQ(f.get<Text>("Canvas_Store/Coins/T_Current_Money")->text, "You Have $" + std::to_string(coins));
    ASSERT_GE(coins, store->price(Store_Script::Category::Ball));

    // Store: the second ball, bought and chosen.
    ASSERT_TRUE(f.tap("Canvas_Store/Tabs/Tab_Gear"));
    ASSERT_TRUE(f.tap("Canvas_Store/Panel_Racket/Card_Ball/Arrow_Next"));
    ASSERT_TRUE(f.tap("Canvas_Store/Panel_Racket/Card_Ball/Button_Purchase"));
    EXPECT_EQ(p.read_int("Current_Money", -1), coins - store->price(Store_Script::Category::Ball));
    EXPECT_EQ(p.read_int("IsPurchase_Ball_1", -1), 1);
    ASSERT_TRUE(f.tap("Canvas_Store/Panel_Racket/Card_Ball/Button_Select"));
    EXPECT_EQ(p.read_int("Selected_Ball", -1), 1);
    EXPECT_EQ(f.get<Text>("Canvas_Store/Panel_Racket/Card_Ball/T_Price")->text, "Selected");

    // Back to the menu and into the tournament from the first open tile (rung 1 for country 0).
    ASSERT_TRUE(f.tap("Canvas_Store/Button_Menu"));
    f.run_for(0.25);
    ASSERT_EQ(f.engine().scene_index(), 1);
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Play"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Tournament"));
    EXPECT_FALSE(active(f, "Canvas_Menu/Panel_Match_Selection/Panel_Select_Tournament/Grid/Tile_00"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Tournament/Grid/Tile_01"));
    EXPECT_EQ(p.read_int("Match_Type", -1), 1);
    EXPECT_EQ(p.read_int("Country_AI_Tournament", -1), 1);
    EXPECT_GT(p.read_int("Reward_Win_Tournament", -1), 0);
    f.run_for(0.25);
    ASSERT_EQ(f.engine().scene_index(), 2);
    gm = f.get<Match_Controller>("Main Camera");
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->state().Match_Type, 1);
    EXPECT_EQ(gm->state().Country_AI, 1);
    EXPECT_EQ(f.get<UI_Manager>("Main Camera")->Reward_Win, p.read_int("Reward_Win_Tournament", -1));
}

}  // namespace
}  // namespace deuce
