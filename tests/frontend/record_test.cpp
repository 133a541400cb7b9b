// The player's record: a match's figures as the controller tallies them, added in the same save as
// the match's reward, once a match, and shown on the RECORD screen.
#include <gtest/gtest.h>

#include "frontend/player_record.h"
#include "frontend/ui_manager.h"
#include "game/scenes.h"
#include "match/match_controller.h"
#include "match/match_tally.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"
#include "support/match_state_rig.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

TEST(Match_Tally, CountsRalliesAcesDoubleFaultsAndPointsBySide) {
    Match_Tally t;
    t.note_strike();  // an ace
    // The arguments are whether the player won the point, whether the player served, and whether
    // it ended in a double fault. One strike and a point won on serve make an ace.
    t.note_point(true, true, false);
    t.note_strike();  // a fault, then a rally of four won by the opponent
    // The fault drops the strike already counted. Without that, the four strikes that follow would
    // give a longest rally of 5 instead of 4.
    t.note_fault();
    for (int i = 0; i < 4; ++i) t.note_strike();
    t.note_point(false, true, false);
    // No strike is noted before it, yet it still counts as a serve point lost, which brings
    // serve_points to 3.
    t.note_point(false, true, true);  // a double fault
    for (int i = 0; i < 3; ++i) t.note_strike();
    // Three strikes do not beat the rally of four, and a point on the opponent's serve goes to the
    // return figures.
    t.note_point(true, false, false);  // won on return
    EXPECT_EQ(t.aces, 1);
    EXPECT_EQ(t.double_faults, 1);
    EXPECT_EQ(t.longest_rally, 4);
    EXPECT_EQ(t.serve_points, 3);
    EXPECT_EQ(t.serve_won, 1);
    EXPECT_EQ(t.return_points, 1);
    EXPECT_EQ(t.return_won, 1);
}

TEST(Player_Record, AMatchIsAddedOnceWithItsRewardAndShownOnTheRecordScreen) {
    // Both fixtures use this directory. The inner scope ends the first before the second opens, so
    // the record is read back from what was saved, not from memory.
    Temp_Dir dir;
    {
        Frontend_Fixture f(1, dir.path());
        f.prefs().write_int("Match_Type", 0);
        f.prefs().write_int("Match_Difficulty", 2);
        f.prefs().write_int("Reward_Win_Match", 400);
        f.prefs().save();
        ASSERT_TRUE(f.open(scenes::match));
        UI_Manager* ui = f.get<UI_Manager>("Main Camera");
        ui->Show_Win();
        ui->Show_Win();  // shown again: paid and counted once
        f.step();
    }
    Frontend_Fixture f(1, dir.path());
    const Player_Record r = read_record(f.prefs());
    // One reward of 400 on top of a new save's coins; paid twice, it would read 1600.
    EXPECT_EQ(f.prefs().read_int("Current_Money", 0), 1200);
    EXPECT_EQ(r.played[2], 1);
    EXPECT_EQ(r.won[2], 1);
    EXPECT_EQ(r.played[0] + r.played[1] + r.played[3], 0);
    ASSERT_TRUE(f.open(scenes::main_menu));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Record"));
    EXPECT_EQ(f.get<Text>("Canvas_Settings/Panel_Record/Card/Rows/Row_Professional/Value")->text, "1 WON OF 1");
    EXPECT_EQ(f.get<Text>("Canvas_Settings/Panel_Record/Card/Rows/Row_Best_Rung/Value")->text, "NONE YET");
}

TEST(Player_Record, ATournamentLossCountsAsPlayedAndNeverRaisesTheBestRung) {
    Frontend_Fixture f;
    f.prefs().write_int("Match_Type", 1);
    f.prefs().write_int("Country_AI_Tournament", 6);
    f.prefs().save();
    ASSERT_TRUE(f.open(scenes::match));
    f.get<UI_Manager>("Main Camera")->Show_Lose();
    Player_Record r = read_record(f.prefs());
    EXPECT_EQ(r.played[record_tournament], 1);
    EXPECT_EQ(r.won[record_tournament], 0);
    // Rung 0 can be won, so -1 is the value for no rung yet. The loss on rung 6 must leave it
    // there.
    EXPECT_EQ(r.best_rung, -1);
    // The same rung, this time won, raises the best to 6. Only the local copy r changes here.
    add_match(r, record_tournament, true, 6, Match_Tally{});
    EXPECT_EQ(r.best_rung, 6);
}

TEST(Player_Record, ExtraTimeCountsTheWholeMatchOnceWithThePointsBeforeIt) {
    Frontend_Fixture f;
    f.prefs().write_int("Match_Type", 0);
    f.prefs().write_int("Match_Difficulty", 1);
    f.prefs().save();
    ASSERT_TRUE(f.open(scenes::match));
    f.run_for(8.0);
    Match_Controller* gm = f.get<Match_Controller>("Main Camera");
    // The first part of the match: one strike and one point, to be carried over the restart.
    gm->ball_struck(Last_Hit::Player);
    gm->On_Scored("Player", false);
    // Lost, and continued with a video: the offer writes the extra-time keys, then restarts.
    rig(*gm).IsGameOver = true;
    rig(*gm).MatchResults = Match_Results::AIWin;
    f.prefs().write_int("IsExtraTime", 1);
    f.prefs().write_int("Total_Games", 4);
    f.prefs().write_int("Game_AI", 3);
    f.prefs().save();
    f.get<UI_Manager>("Main Camera")->OnRestart();
    f.run_for(0.5);
    EXPECT_EQ(read_record(f.prefs()).played[1], 0) << "the match is not over yet";
    f.run_for(8.0);
    // The restart loads the scene again, so the controller has to be looked up anew.
    gm = f.get<Match_Controller>("Main Camera");
    ASSERT_FALSE(gm->state().IsGameOver);
    gm->ball_struck(Last_Hit::AI);
    gm->ball_struck(Last_Hit::Player);
    gm->On_Scored("AI", false);
    f.get<UI_Manager>("Main Camera")->Show_Lose();
    const Player_Record r = read_record(f.prefs());
    EXPECT_EQ(r.played[1], 1);
    // One point before the restart and one after it. Adding the serve and return points keeps the
    // check independent of who served.
    EXPECT_EQ(r.serve_points + r.return_points, 2);
    EXPECT_EQ(r.longest_rally, 2);
    // The carried figures must be cleared once they are in the record, or the next match would
    // count them again.
    EXPECT_EQ(read_carried(f.prefs()).serve_points + read_carried(f.prefs()).return_points, 0);
}

TEST(Player_Record, HandEditedValuesAreReadSafely) {
    Frontend_Fixture f;
    f.prefs().write_int("Record_Played_1", -5);
    f.prefs().write_int("Record_Won_0", 9);  // more wins than matches
    // The ladder ends at rung 19, so 40 is read as no rung won (-1) and not cut down to 19.
    f.prefs().write_int("Record_Best_Rung", 40);
    const Player_Record r = read_record(f.prefs());
    EXPECT_EQ(r.played[1], 0);
    // No matches are stored for this level, so none of the 9 wins can stand.
    EXPECT_EQ(r.won[0], 0);
    EXPECT_EQ(r.best_rung, -1);
}

}  // namespace
}  // namespace deuce
