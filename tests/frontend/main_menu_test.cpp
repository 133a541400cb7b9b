// The main menu scene as a player uses it: taps on its real controls, the keys they leave for the
// next match, and the match or store scene loading 0.2 s later.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/country_selection_tournament.h"
#include "frontend/loading_bar.h"
#include "frontend/main_menu_ui.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

// Both prefixes end in a slash, so a test appends the child's name directly: quick + "Button_Go"
// is the quick panel's start control, setup + "Button_Back" the way back out of the selection
// panels.
const std::string quick = "Canvas_Menu/Panel_Main_Menu/Panel_Quick/";
const std::string setup = "Canvas_Menu/Panel_Match_Selection/";

// GoogleTest builds a new fixture for each TEST_F, so a test starts with its own prefs and engine.
// Keys that the menu must find on opening have to be written before f.open(1).
class Main_Menu : public ::testing::Test {
protected:
    // A path with no object gives false, the same answer as an object that is switched off. A
    // false result therefore does not show that the object exists.
    bool active(const std::string& path) {
        Object* o = f.object(path);
        return o && o->active();
    }
    // A lost label comes back as "<missing>", so the comparison fails with readable text instead
    // of a null dereference.
    std::string text(const std::string& path) {
        Text* t = f.get<Text>(path);
        return t ? t->text : std::string("<missing>");
    }
    // Looked up on every call, not cached, so a test that opens the scene again gets the component
    // of the scene now loaded.
    Main_Menu_UI* menu() { return f.get<Main_Menu_UI>("Main Camera"); }

    Frontend_Fixture f;
};

// The fields put the player first, but next_opponent takes the previous opponent first: the row
// {5, 4, 6} is checked as next_opponent(4, 5) == 6.
struct Opponent_Case {
    int player;
    int previous;
    int next;
};

TEST(Main_Menu_Rules, NextSingleMatchOpponentSkipsThePlayersCountryAndWraps) {
    const Opponent_Case cases[] = {
        {1, 0, 2},                          // the player's own country comes next: skipped
        {5, 3, 4},   {5, 4, 6}, {5, 6, 7},  // the sequence after 3 for a player of country 5
        {5, 19, 0},                         // after 19 comes 0
        {19, 18, 0},                        // 19 is the player's: skipped straight to 0
        {0, 19, 1},                         // the wrap lands on the player's 0: skipped to 1
        {0, 0, 1},                          // fresh installation: no previous opponent stored (0), player 0
        {1, 0, 2},
    };
    for (const Opponent_Case& c : cases) {
        EXPECT_EQ(Main_Menu_UI::next_opponent(c.previous, c.player), c.next)
            << "player " << c.player << ", previous " << c.previous;
    }
}

TEST(Main_Menu_Rules, NoPlayerIsEverDrawnAgainstTheirOwnCountry) {
    for (int player = 0; player < 20; ++player) {
        for (int previous = 0; previous < 20; ++previous) {
            // The next code round the circle of 20 that is not the player's.
            int expected = (previous + 1) % 20;
            // One extra step is enough, since the code after the player's own cannot be the
            // player's again. For player 0 and previous 19 the first step gives 0 and the second
            // gives 1.
            if (expected == player) expected = (expected + 1) % 20;
            EXPECT_EQ(Main_Menu_UI::next_opponent(previous, player), expected)
                << "player " << player << ", previous " << previous;
        }
        // Played one after another, the opponents go round every other country before one comes back.
        std::vector<int> met;
        // Starting from the player's own code makes the first opponent the one after it, and 19
        // draws then use up the other codes: player 5 meets 6 to 19, then 0 to 4.
        int opponent = player;
        for (int match = 0; match < 19; ++match) {
            opponent = Main_Menu_UI::next_opponent(opponent, player);
            met.push_back(opponent);
        }
        // std::unique finds only neighbouring repeats, so the list has to be sorted first. Getting
        // end() back means that the 19 opponents were all different.
        std::sort(met.begin(), met.end());
        EXPECT_EQ(std::unique(met.begin(), met.end()), met.end()) << "player " << player;
        EXPECT_EQ(std::count(met.begin(), met.end(), player), 0) << "player " << player;
    }
}

TEST_F(Main_Menu, QuickPlayStepsThroughOpponentsAndLoadsTheMatchAfterTheDelay) {
    f.prefs().write_int("Match_Type", 0);
    f.prefs().write_int("Country_Player", 5);
    f.prefs().write_int("Country_AI_Match", 3);
    // Leftovers of a continued match. They are nonzero so that the zeros expected after the start
    // can only come from the menu clearing them.
    f.prefs().write_int("IsExtraTime", 1);
    f.prefs().write_int("Game_Player", 2);
    f.prefs().write_int("Game_AI", 1);
    ASSERT_TRUE(f.open(1));
    EXPECT_TRUE(active(quick + "Section_Difficulty"));
    EXPECT_FALSE(active(quick + "Section_Countries"));

    ASSERT_TRUE(f.tap(quick + "Button_Go"));
    // Stored opponent 3 steps to 4, which is not the player's 5, so nothing is skipped. The -1
    // default, here and below, keeps a key that was never written from passing as a valid 0.
    EXPECT_EQ(f.prefs().read_int("Country_AI_Match", -1), 4);
    EXPECT_EQ(f.prefs().read_int("Match_Type", -1), 0);
    EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), 0);
    EXPECT_EQ(f.prefs().read_int("Game_Player", -1), 0);
    EXPECT_EQ(f.prefs().read_int("Game_AI", -1), 0);
    EXPECT_TRUE(active("Canvas_Loading/Loading_Screen"));
    EXPECT_EQ(f.engine().scene_index(), 1) << "the load waits 0.2 s of game time";
    // A little more than the delay, so that frame rounding cannot leave the load one frame short.
    f.run_for(0.25);
    EXPECT_EQ(f.engine().scene_index(), 2);
}

TEST_F(Main_Menu, DifficultyArrowsWrapAndStoreTheLevelWithItsRewards) {
    ASSERT_TRUE(f.open(1));
    Main_Menu_UI* m = menu();
    ASSERT_TRUE(m);
    // The scene opens on ROOKIE; the arrows walk round the three levels both ways.
    struct Step {
        const char* arrow;
        const char* shown;
        int level;
        int win;
        int lose;
    };
    // The rewards are read from the menu component, so changing the amounts in the scene does not
    // break the table. Next walks 0, 1, 2, 0 and Previous walks 0, 2, 1, 0, which covers the wrap
    // at both ends.
    const Step steps[] = {
        {"Arrow_Next", "EXPERIENCED", 1, m->Reward_Medium_Win, m->Reward_Medium_Lose},
        {"Arrow_Next", "PROFESSIONAL", 2, m->Reward_Hard_Win, m->Reward_Hard_Lose},
        {"Arrow_Next", "ROOKIE", 0, m->Reward_Easy_Win, m->Reward_Easy_Lose},
        {"Arrow_Previous", "PROFESSIONAL", 2, m->Reward_Hard_Win, m->Reward_Hard_Lose},
        {"Arrow_Previous", "EXPERIENCED", 1, m->Reward_Medium_Win, m->Reward_Medium_Lose},
        {"Arrow_Previous", "ROOKIE", 0, m->Reward_Easy_Win, m->Reward_Easy_Lose},
    };
    // Quick play shows the difficulty only for single matches.
    ASSERT_TRUE(f.tap(quick + "Button_Swap"));
    // The rows depend on each other: each tap starts from the level that the row before it left.
    // Reordering them or removing one breaks the expectations that follow.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.arrow) + " to " + s.shown);
        ASSERT_TRUE(f.tap(quick + "Section_Difficulty/" + s.arrow));
        EXPECT_EQ(text(quick + "Section_Difficulty/T_Difficulty"), s.shown);
        EXPECT_EQ(text(quick + "Section_Difficulty/T_Reward"), "$" + std::to_string(s.win));
        EXPECT_EQ(f.prefs().read_int("Match_Difficulty", -1), s.level);
        EXPECT_EQ(f.prefs().read_int("Reward_Win_Match", -1), s.win);
        EXPECT_EQ(f.prefs().read_int("Reward_Lose_Match", -1), s.lose);
        // The label, the stored key and the component's own level must agree, because the match
        // reads the key while the player sees the label.
        EXPECT_EQ(static_cast<int>(m->DifficultyType), s.level);
    }
}

TEST_F(Main_Menu, OpensOnTheStoredDifficultySoPlayMatchesWhatIsShown) {
    f.prefs().write_int("Match_Type", 0);
    f.prefs().write_int("Match_Difficulty", 2);
    ASSERT_TRUE(f.open(1));
    EXPECT_EQ(text(quick + "Section_Difficulty/T_Difficulty"), "PROFESSIONAL");
    // No control has been tapped yet, so opening the scene must itself write the reward for the
    // restored level.
    EXPECT_EQ(f.prefs().read_int("Reward_Win_Match", -1), menu()->Reward_Hard_Win);
    // And the next arrow steps on from there.
    ASSERT_TRUE(f.tap(quick + "Section_Difficulty/Arrow_Next"));
    // From the restored level 2 the arrow wraps to 0. Had only the label been restored and the
    // level stayed at 0, the arrow would show EXPERIENCED.
    EXPECT_EQ(text(quick + "Section_Difficulty/T_Difficulty"), "ROOKIE");
}

TEST_F(Main_Menu, TheSwitchTogglesTheStoredMatchTypeAndItsSections) {
    ASSERT_TRUE(f.open(1));
    // Nothing stored: the menu's own type is the tournament.
    EXPECT_TRUE(active(quick + "Section_Countries"));
    EXPECT_TRUE(active(quick + "Button_Swap/Image_Tournament"));
    EXPECT_FALSE(active(quick + "Button_Swap/Image_Vs"));
    ASSERT_TRUE(f.tap(quick + "Button_Swap"));
    // The tap stores the type at once, without waiting for a match to start: 0 is the single
    // match, 1 the tournament.
    EXPECT_EQ(f.prefs().read_int("Match_Type", -1), 0);
    EXPECT_TRUE(active(quick + "Section_Difficulty"));
    EXPECT_FALSE(active(quick + "Section_Countries"));
    EXPECT_TRUE(active(quick + "Button_Swap/Image_Vs"));
    ASSERT_TRUE(f.tap(quick + "Button_Swap"));
    EXPECT_EQ(f.prefs().read_int("Match_Type", -1), 1);
    EXPECT_TRUE(active(quick + "Section_Countries"));
}

TEST_F(Main_Menu, FreshPlayStartsLadderRungZeroAsATournamentMatchWithThatTilesRewards) {
    ASSERT_TRUE(f.open(1));
    ASSERT_TRUE(f.tap(quick + "Button_Go"));
    // Rung 0 is a real rung, so the default of -1 is what tells a stored 0 from a missing key.
    EXPECT_EQ(f.prefs().read_int("Country_AI_Tournament", -1), 0);
    // The match scene reads the type the menu showed, not its own default of 0.
    EXPECT_EQ(f.prefs().read_int("Match_Type", -1), 1);
    // The expected rewards come from the tile's own component. What is checked is that quick play
    // and a tap on the tile pay the same, not a fixed amount.
    Country_Selection_Tournament* tile =
        f.get<Country_Selection_Tournament>(setup + "Panel_Select_Tournament/Grid/Tile_00");
    ASSERT_TRUE(tile);
    EXPECT_EQ(f.prefs().read_int("Reward_Win_Tournament", -1), tile->Reward_Win);
    EXPECT_EQ(f.prefs().read_int("Reward_Lose_Tournament", -1), tile->Reward_Lose);
}

TEST_F(Main_Menu, PlayAfterRungKStartsRungKPlusOne) {
    // The key holds the last rung won, not the next one to play, so a stored 7 must start rung 8.
    f.prefs().write_int("Country_Tournament_Last_Win", 7);
    ASSERT_TRUE(f.open(1));
    ASSERT_TRUE(f.tap(quick + "Button_Go"));
    EXPECT_EQ(f.prefs().read_int("Country_AI_Tournament", -1), 8);
    f.run_for(0.25);
    EXPECT_EQ(f.engine().scene_index(), 2);
}

TEST_F(Main_Menu, PlayAfterTheWholeLadderIsWonOpensTheLadderInsteadOfRungTwenty) {
    // Rungs run from 0 to 19, so one past the last win would be 20, which has no tile.
    f.prefs().write_int("Country_Tournament_Last_Win", 19);
    f.prefs().write_int("Country_AI_Tournament", 19);
    ASSERT_TRUE(f.open(1));
    ASSERT_TRUE(f.tap(quick + "Button_Go"));
    // Still the 19 written above: the start control must not store a rung when there is none left
    // to play.
    EXPECT_EQ(f.prefs().read_int("Country_AI_Tournament", -1), 19);
    EXPECT_TRUE(active(setup + "Panel_Select_Tournament"));
    EXPECT_FALSE(active("Canvas_Loading/Loading_Screen"));
    // More than twice the load delay, so a load started by mistake would have changed the scene by
    // now.
    f.run_for(0.5);
    EXPECT_EQ(f.engine().scene_index(), 1);
    // Every rung is open there to play again.
    EXPECT_TRUE(active(setup + "Panel_Select_Tournament/Grid/Tile_19"));
    EXPECT_FALSE(active(setup + "Panel_Select_Tournament/Grid/Tile_19/Lock"));
}

TEST_F(Main_Menu, PanelsStepInAndBackOneLevelAtATime) {
    ASSERT_TRUE(f.open(1));
    EXPECT_TRUE(active("Canvas_Menu/Panel_Main_Menu"));
    EXPECT_FALSE(active("Canvas_Menu/Panel_Match_Selection"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Play"));
    EXPECT_FALSE(active("Canvas_Menu/Panel_Main_Menu"));
    EXPECT_TRUE(active(setup + "Panel_Select_Match_Type"));
    ASSERT_TRUE(f.tap(setup + "Panel_Select_Match_Type/Button_Single"));
    EXPECT_EQ(f.prefs().read_int("Match_Type", -1), 0);
    EXPECT_TRUE(active(setup + "Panel_Select_Vs"));
    EXPECT_FALSE(active(setup + "Panel_Select_Match_Type"));
    ASSERT_TRUE(f.tap(setup + "Button_Back"));
    EXPECT_TRUE(active(setup + "Panel_Select_Match_Type"));
    EXPECT_FALSE(active(setup + "Panel_Select_Vs"));
    // Chosen after the single match was stored as 0, so the key has to be overwritten by the new
    // choice.
    ASSERT_TRUE(f.tap(setup + "Panel_Select_Match_Type/Button_Tournament"));
    EXPECT_EQ(f.prefs().read_int("Match_Type", -1), 1);
    EXPECT_TRUE(active(setup + "Panel_Select_Tournament"));
    // Two taps are needed: the first leaves the ladder for the match type panel, the second leaves
    // that for the main menu.
    ASSERT_TRUE(f.tap(setup + "Button_Back"));
    ASSERT_TRUE(f.tap(setup + "Button_Back"));
    EXPECT_TRUE(active("Canvas_Menu/Panel_Main_Menu"));
    EXPECT_FALSE(active("Canvas_Menu/Panel_Match_Selection"));
}

// The level is both the value expected in the prefs and the index into the wins and loses arrays,
// so those must stay in the order easy, medium, hard.
struct Difficulty_Case {
    const char* button;
    int level;
};

TEST_F(Main_Menu, EachDifficultyControlStoresItsLevelAndRewardsThenStartsTheMatch) {
    const Difficulty_Case cases[] = {{"Button_Rookie", 0}, {"Button_Experienced", 1}, {"Button_Professional", 2}};
    for (const Difficulty_Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each pass stores the opponent it draws. Put back to 0, the next one is 1 every time;
        // without this the second pass would draw 2 and fail.
        f.prefs().write_int("Country_AI_Match", 0);
        ASSERT_TRUE(f.open(1));
        Main_Menu_UI* m = menu();
        ASSERT_TRUE(m);
        const int wins[] = {m->Reward_Easy_Win, m->Reward_Medium_Win, m->Reward_Hard_Win};
        const int loses[] = {m->Reward_Easy_Lose, m->Reward_Medium_Lose, m->Reward_Hard_Lose};
        ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Play"));
        ASSERT_TRUE(f.tap(setup + "Panel_Select_Match_Type/Button_Single"));
        ASSERT_TRUE(f.tap(setup + "Panel_Select_Vs/" + c.button));
        EXPECT_EQ(f.prefs().read_int("Match_Difficulty", -1), c.level);
        EXPECT_EQ(f.prefs().read_int("Reward_Win_Match", -1), wins[c.level]);
        EXPECT_EQ(f.prefs().read_int("Reward_Lose_Match", -1), loses[c.level]);
        EXPECT_EQ(f.prefs().read_int("Country_AI_Match", -1), 1);
        EXPECT_EQ(f.prefs().read_int("Match_Type", -1), 0);
        EXPECT_TRUE(active("Canvas_Loading/Loading_Screen"));
    }
}

TEST_F(Main_Menu, StoreLoadsSceneThreeUnderTheLoadingScreen) {
    ASSERT_TRUE(f.open(1));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Store"));
    EXPECT_TRUE(active("Canvas_Loading/Loading_Screen"));
    // The two waits bracket the 0.2 s delay: at 0.1 s the menu must still be loaded, at 0.25 s the
    // store.
    f.run_for(0.1);
    EXPECT_EQ(f.engine().scene_index(), 1);
    f.run_for(0.15);
    EXPECT_EQ(f.engine().scene_index(), 3);
}

TEST_F(Main_Menu, TheLoadingBarFillsOverTheDelayBeforeTheLoad) {
    ASSERT_TRUE(f.open(1));
    Widget* fill = f.get<Widget>("Canvas_Loading/Loading_Screen/Bar/Fill");
    ASSERT_TRUE(fill);
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Store"));
    // The bar's fill is its right anchor, from 0 to 1. The tap itself may use up some frames, so
    // this start value is measured, not taken as 0.
    const float early = fill->anchor_max.x;
    f.run_for(0.1);
    const float half = fill->anchor_max.x;
    EXPECT_LT(early, half);
    // Half of the 0.2 s delay adds 0.5 to the start value: from 0.05 the bar should be near 0.55,
    // give or take 0.1.
    EXPECT_NEAR(half, 0.1f / 0.2f + early, 0.1f);
    f.run_for(0.05);
    // The fill widget was looked up in scene 1, so the test stops here if that scene has already
    // gone. At 0.15 s the bar is about three quarters full.
    ASSERT_EQ(f.engine().scene_index(), 1);
    EXPECT_GT(fill->anchor_max.x, 0.7f);
    EXPECT_LE(fill->anchor_max.x, 1.0f);
}

TEST_F(Main_Menu, ExitQuitsTheApplication) {
    ASSERT_TRUE(f.open(1));
    // Checked before the tap, so that the request seen afterwards can only come from the Exit
    // control.
    EXPECT_FALSE(f.engine().app().quit_requested());
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Exit"));
    EXPECT_TRUE(f.engine().app().quit_requested());
}

// The labels on the difficulty controls are scene text; they must say what the menu pays.
TEST_F(Main_Menu, DifficultyLabelsShowTheRewardsTheMenuPays) {
    ASSERT_TRUE(f.open(1));
    Main_Menu_UI* m = menu();
    ASSERT_TRUE(m);
    struct Label_Case {
        const char* button;
        int win;
        int lose;
    };
    const Label_Case labels[] = {
        {"Button_Rookie", m->Reward_Easy_Win, m->Reward_Easy_Lose},
        {"Button_Experienced", m->Reward_Medium_Win, m->Reward_Medium_Lose},
        {"Button_Professional", m->Reward_Hard_Win, m->Reward_Hard_Lose},
    };
    for (const Label_Case& l : labels) {
        // The match is exact, down to the four spaces between the two amounts, so a label edited
        // in the scene must keep this format.
        EXPECT_EQ(text(setup + "Panel_Select_Vs/" + l.button + "/Rewards"),
                  "WIN $" + std::to_string(l.win) + "    LOSE $" + std::to_string(l.lose));
    }
    // A harder level must pay strictly more for a win; the amounts for a loss are not compared.
    EXPECT_LT(m->Reward_Easy_Win, m->Reward_Medium_Win);
    EXPECT_LT(m->Reward_Medium_Win, m->Reward_Hard_Win);
}

}  // namespace
}  // namespace deuce
