// The tournament ladder's 20 tiles in the real main menu: which are hidden, closed or open for a
// player's country and progress, and what a tap on each kind does.
#include <gtest/gtest.h>

#include <string>

#include "frontend/country_selection_tournament.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

const std::string grid = "Canvas_Menu/Panel_Match_Selection/Panel_Select_Tournament/Grid/";

// Rung numbers are padded to two digits, so rung 7 gives "Tile_07" and rung 12 gives "Tile_12".
// Child controls are reached by appending "/Lock" or "/Reward" to this result.
std::string tile_path(int rung) {
    char name[16];
    std::snprintf(name, sizeof name, "Tile_%02d", rung);
    return grid + name;
}

enum class Tile_State { Hidden, Closed, Open };

const char* name_of(Tile_State s) {
    return s == Tile_State::Hidden ? "hidden" : s == Tile_State::Closed ? "closed" : "open";
}

// Opens the menu with this player and progress and goes to the ladder, where the tiles start.
bool open_ladder(Frontend_Fixture& f, int player, int last_win) {
    f.prefs().write_int("Country_Player", player);
    // A last_win of -1 leaves the key absent, which is not the same as storing 0: 0 means that
    // rung 0 has been won. Both writes come before open, because the menu has to find them when it
    // starts.
    if (last_win >= 0) f.prefs().write_int("Country_Tournament_Last_Win", last_win);
    return f.open(1) && f.tap("Canvas_Menu/Panel_Main_Menu/Button_Play") &&
           f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Tournament");
}

// Turns three controls into one state. A missing object or button counts as Hidden too. The checks
// inside also require the lock and the button to agree. They are non-fatal, so a mismatch is
// reported and the caller still gets a state to compare.
Tile_State state(Frontend_Fixture& f, int rung) {
    Object* tile = f.object(tile_path(rung));
    Object* lock = f.object(tile_path(rung) + "/Lock");
    Button* button = f.get<Button>(tile_path(rung));
    if (!tile || !lock || !button || !tile->active_self()) return Tile_State::Hidden;
    if (lock->active_self()) {
        EXPECT_FALSE(button->interactable) << "rung " << rung << " is locked but takes taps";
        return Tile_State::Closed;
    }
    EXPECT_TRUE(button->interactable) << "rung " << rung;
    return Tile_State::Open;
}

struct Ladder_Case {
    const char* what;
    int player;
    int last_win;  // -1: nothing stored
    int hidden;
    // The last rung expected to take taps. It is normally last_win + 1, so a win on 7 opens 8. If
    // that rung is the player's own country it stays hidden and nothing beyond it opens: player 5
    // with a win on 4 has 4 here, and rung 6 is closed.
    int highest_open;
};

TEST(Ladder, TilesAreHiddenClosedOrOpenByCountryAndProgress) {
    const Ladder_Case cases[] = {
        {"fresh, player 0", 0, -1, 0, 1},
        {"fresh, player 3", 3, -1, 3, 0},
        {"rung 7 won, player 0", 0, 7, 0, 8},
        {"rung 4 won, player 5", 5, 4, 5, 4},  // no tile offers rung 5, the player's own
    };
    for (const Ladder_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fixture for each case keeps one row's stored progress out of the next.
        Frontend_Fixture f;
        ASSERT_TRUE(open_ladder(f, c.player, c.last_win));
        for (int rung = 0; rung < 20; ++rung) {
            // The hidden rung must be tested first, because it can also lie within the open range.
            // For a fresh player 0, rung 0 is below highest_open 1 and would otherwise be expected
            // to be open.
            const Tile_State want = rung == c.hidden         ? Tile_State::Hidden
                                    : rung <= c.highest_open ? Tile_State::Open
                                                             : Tile_State::Closed;
            EXPECT_EQ(state(f, rung), want) << "rung " << rung << " should be " << name_of(want);
        }
    }
}

TEST(Ladder, TappingAnOpenTileSetsUpThatRungWithItsRewardsAndLoadsTheMatch) {
    Frontend_Fixture f;
    // A leftover 1 is stored so that the 0 read after the tap proves the tile wrote the key.
    f.prefs().write_int("IsExtraTime", 1);
    // With rung 3 won, rungs up to 4 are open. Rung 2 therefore also shows that a rung below the
    // last win can be played again.
    ASSERT_TRUE(open_ladder(f, 0, 3));
    Country_Selection_Tournament* tile = f.get<Country_Selection_Tournament>(tile_path(2));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(f.tap(tile_path(2)));
    EXPECT_EQ(f.prefs().read_int("Country_AI_Tournament", -1), 2);
    EXPECT_EQ(f.prefs().read_int("Reward_Win_Tournament", -1), tile->Reward_Win);
    EXPECT_EQ(f.prefs().read_int("Reward_Lose_Tournament", -1), tile->Reward_Lose);
    EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), 0);
    f.run_for(0.25);
    EXPECT_EQ(f.engine().scene_index(), 2);
}

TEST(Ladder, TappingAClosedTileWritesNothingAndLoadsNothing) {
    Frontend_Fixture f;
    ASSERT_TRUE(open_ladder(f, 0, 3));
    ASSERT_EQ(state(f, 9), Tile_State::Closed);
    // The tap itself must report success even though the tile is closed, so its result says
    // nothing about a refusal. The absent keys below are the evidence.
    ASSERT_TRUE(f.tap(tile_path(9)));
    EXPECT_FALSE(f.prefs().has_key("Country_AI_Tournament"));
    EXPECT_FALSE(f.prefs().has_key("Reward_Win_Tournament"));
    EXPECT_FALSE(f.prefs().has_key("IsExtraTime"));
    // Even called directly, a closed tile refuses.
    f.get<Country_Selection_Tournament>(tile_path(9))->OnClick();
    EXPECT_FALSE(f.prefs().has_key("Country_AI_Tournament"));
    f.run_for(0.5);
    EXPECT_EQ(f.engine().scene_index(), 1);
}

// The reward line on each tile is scene text; it must show the tile's own reward, and rewards grow
// with the rung.
TEST(Ladder, TileRewardLinesMatchTheirRewardsWhichGrowWithTheRung) {
    Frontend_Fixture f;
    ASSERT_TRUE(open_ladder(f, 0, -1));
    // Starting from -1 lets rung 0 have a reward of 0 while still requiring strict growth from one
    // rung to the next.
    int previous_win = -1;
    int previous_lose = -1;
    for (int rung = 0; rung < 20; ++rung) {
        // Tile 0 is hidden here, being player 0's own country, yet the loop needs its component
        // and text as well. The lookup has to reach inactive objects.
        Country_Selection_Tournament* tile = f.get<Country_Selection_Tournament>(tile_path(rung));
        Text* line = f.get<Text>(tile_path(rung) + "/Reward");
        ASSERT_TRUE(tile && line);
        EXPECT_EQ(tile->My_Number, rung);
        EXPECT_EQ(line->text, "WIN $" + std::to_string(tile->Reward_Win));
        EXPECT_GT(tile->Reward_Win, previous_win);
        EXPECT_GT(tile->Reward_Lose, previous_lose);
        EXPECT_LT(tile->Reward_Lose, tile->Reward_Win);
        previous_win = tile->Reward_Win;
        previous_lose = tile->Reward_Lose;
    }
}

}  // namespace
}  // namespace deuce
