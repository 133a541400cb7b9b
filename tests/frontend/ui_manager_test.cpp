// The match scene's overlays through UI_Manager: the result texts and coins, tournament progress,
// pause and resume with their effect on game time and the racket control, the focus-loss pause,
// and the ways out of the match.
#include "frontend/ui_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/video_ad_game.h"
#include "match/match_controller.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "rally/input_script.h"
#include "support/frontend_fixture.h"
#include "support/log_capture.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

// Runs the match scene headlessly and checks what its overlays leave in widgets, saved preferences
// and the clock. A test first writes preferences, then opens scene 2, which reads its rewards as
// it loads, and then either calls Show_Win or Show_Lose directly or taps a control by its path.
// Tests that take In_Match share one fixture between helpers and body, while several table tests
// build a fixture per row so that coins paid in one row cannot reach the next. The last group
// plays real points through Match_Fixture, to cover the time between the deciding point and the
// result screen.
const std::string result = "Canvas_WinLose/Card/";
const std::string buttons = result + "Buttons/";
const std::string pause_menu = "Canvas_Pause/Card/Buttons/";

class In_Match : public ::testing::Test {
protected:
    UI_Manager* ui() { return f.get<UI_Manager>("Main Camera"); }
    // A missing object counts as inactive, so a false answer alone does not show that the path
    // exists.
    bool active(const std::string& path) {
        Object* o = f.object(path);
        return o && o->active();
    }
    // A wrong path yields a readable mismatch in the test output instead of a null dereference.
    std::string text(const std::string& path) {
        Text* t = f.get<Text>(path);
        return t ? t->text : std::string("<missing>");
    }
    // A single match with these rewards and coins (-1: none stored).
    void single(int win, int lose, int coins) {
        f.prefs().write_int("Match_Type", 0);
        f.prefs().write_int("Reward_Win_Match", win);
        f.prefs().write_int("Reward_Lose_Match", lose);
        // With the key left unwritten the game starts from its own 800 coins, as the tests without
        // a stored amount show.
        if (coins >= 0) f.prefs().write_int("Current_Money", coins);
    }
    // Leaves Current_Money alone, and a negative last_win leaves the progress key unwritten. Call
    // it before opening the scene.
    void tournament(int rung, int player, int last_win, int win, int lose) {
        f.prefs().write_int("Match_Type", 1);
        f.prefs().write_int("Country_AI_Tournament", rung);
        f.prefs().write_int("Country_Player", player);
        if (last_win >= 0) f.prefs().write_int("Country_Tournament_Last_Win", last_win);
        f.prefs().write_int("Reward_Win_Tournament", win);
        f.prefs().write_int("Reward_Lose_Tournament", lose);
    }

    // GoogleTest builds a new In_Match for each test, so preferences do not pass between tests,
    // but they do persist across scenes opened within one test.
    Frontend_Fixture f;
};

TEST(In_Match_Result, AWinPaysTheRewardOnTopOfTheStoredCoins) {
    // Both rows end at 900: 800 is stored in the first, and in the second the missing key stands
    // for the same 800, plus the reward of 100.
    for (int stored : {800, -1}) {
        SCOPED_TRACE(stored);
        // A new fixture per row, because the first row saves 900 and the second needs the coins
        // key to be absent.
        Frontend_Fixture f;
        f.prefs().write_int("Match_Type", 0);
        f.prefs().write_int("Reward_Win_Match", 100);
        f.prefs().write_int("Reward_Lose_Match", 30);
        if (stored >= 0) f.prefs().write_int("Current_Money", stored);
        ASSERT_TRUE(f.open(2));
        f.get<UI_Manager>("Main Camera")->Show_Win();
        EXPECT_EQ(f.get<Text>(result + "T_Result")->text, "CONGRATULATIONS \n YOU WIN");
        EXPECT_EQ(f.get<Text>(result + "T_Match_Reward")->text, "MATCH REWARDS : $100");
        EXPECT_EQ(f.get<Text>(result + "You_Have/T_You_Have")->text, "YOU HAVE : $900");
        EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 900);
        EXPECT_EQ(f.get<UI_Manager>("Main Camera")->Current_Money, 900);
        EXPECT_TRUE(f.object("Canvas_WinLose")->active());
        EXPECT_FALSE(f.object("UI/InGame_UI")->active());
        EXPECT_TRUE(f.object(buttons + "Button_Next")->active());
        EXPECT_FALSE(f.prefs().has_key("Country_Tournament_Last_Win")) << "a single match records no progress";
    }
}

// The lose reward is the one added, 1000 + 30 = 1030, and the overlay text and the saved coins
// must agree on it.
TEST_F(In_Match, ALossPaysTheLoseRewardAndOffersNoNextMatch) {
    single(100, 30, 1000);
    ASSERT_TRUE(f.open(2));
    ui()->Show_Lose();
    EXPECT_EQ(text(result + "T_Result"), "OOPS!!\n YOU LOSE");
    EXPECT_EQ(text(result + "T_Match_Reward"), "MATCH REWARDS : $30");
    EXPECT_EQ(text(result + "You_Have/T_You_Have"), "YOU HAVE : $1030");
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 1030);
    EXPECT_FALSE(active(buttons + "Button_Next"));
}

TEST(In_Match_Result, CoinsStopAtTheLargestCountAndANegativeSaveCountsAsNone) {
    struct Coin_Case {
        int stored;
        int reward;
        int after;
    };
    // 2147483600 + 300 would pass the 32-bit maximum by 253, so the sum stops at 2147483647. The
    // stored -500 is taken as 0, giving 0 + 100 = 100 rather than -400.
    const Coin_Case cases[] = {{2147483600, 300, 2147483647}, {-500, 100, 100}};
    for (const Coin_Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Frontend_Fixture f;
        f.prefs().write_int("Match_Type", 0);
        f.prefs().write_int("Reward_Win_Match", c.reward);
        f.prefs().write_int("Current_Money", c.stored);
        ASSERT_TRUE(f.open(2));
        f.get<UI_Manager>("Main Camera")->Show_Win();
        EXPECT_EQ(f.prefs().read_int("Current_Money", -1), c.after);
        EXPECT_EQ(f.get<Text>(result + "You_Have/T_You_Have")->text, "YOU HAVE : $" + std::to_string(c.after));
    }
}

// A missing reward key reads as 0, so the win screen still opens and the starting 800 coins stay
// as they are.
TEST_F(In_Match, UnwrittenRewardsPayNothing) {
    f.prefs().write_int("Match_Type", 0);
    ASSERT_TRUE(f.open(2));
    ui()->Show_Win();
    EXPECT_EQ(text(result + "T_Match_Reward"), "MATCH REWARDS : $0");
    EXPECT_EQ(text(result + "You_Have/T_You_Have"), "YOU HAVE : $800");
}

struct Tournament_Case {
    const char* what;
    // Written to "Country_AI_Tournament"; the ladder's end depends on this together with the
    // player's country.
    int rung;
    int player;
    // Progress saved before the match. A win may raise it but must not lower it.
    int last_win;
    bool finished;  // the tournament-won screen, without a next match
    int progress;   // "Country_Tournament_Last_Win" afterwards
};

TEST(In_Match_Tournament, WinsRecordProgressAndTheLastRungFinishesTheLadder) {
    // Progress afterwards is the larger of rung and last_win: 6 over 5 gives 6, while 3 under 8
    // stays 8. The ladder ends at rung 19, except that for a player of country 19 a win at 18
    // already finishes it, and so does one at 19.
    const Tournament_Case cases[] = {
        {"a middle rung", 6, 0, 5, false, 6},
        {"a rung below the progress", 3, 0, 8, false, 8},
        {"the last rung", 19, 0, 18, true, 19},
        {"the last rung again, after the ladder was won", 19, 0, 19, true, 19},
        {"rung 18, the last for a player of country 19", 18, 19, 17, true, 18},
        {"rung 19 for a player of country 19", 19, 19, 18, true, 19},
        {"rung 18 for anyone else", 18, 4, 17, false, 18},
    };
    for (const Tournament_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frontend_Fixture f;
        f.prefs().write_int("Match_Type", 1);
        f.prefs().write_int("Country_AI_Tournament", c.rung);
        f.prefs().write_int("Country_Player", c.player);
        f.prefs().write_int("Country_Tournament_Last_Win", c.last_win);
        f.prefs().write_int("Reward_Win_Tournament", 300);
        f.prefs().write_int("Current_Money", 100);
        ASSERT_TRUE(f.open(2));
        // Created after the scene has opened, so that the first entry is one logged by Show_Win
        // and not by the scene's start.
        Log_Capture log("frontend");
        f.get<UI_Manager>("Main Camera")->Show_Win();
        EXPECT_EQ(f.get<Text>("Canvas_WinLose/Card/T_Result")->text,
                  c.finished ? "CONGRATULATIONS \n YOU WIN THE \n TOURNAMENT" : "CONGRATULATIONS \n YOU WIN");
        EXPECT_EQ(f.object("Canvas_WinLose/Card/Buttons/Button_Next")->active_self(), !c.finished);
        // The fallback of -2 matches no expected progress, so a key that was never written fails
        // the check.
        EXPECT_EQ(f.prefs().read_int("Country_Tournament_Last_Win", -2), c.progress);
        // The reward is paid in every row, 100 + 300 = 400, even when the rung had been won before
        // and progress does not move.
        EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 400);
        // The emptiness check comes first because a win without new progress may log nothing, and
        // then there is no entry 0 to read.
        const bool saved_line = !log.entries().empty() && log.entries()[0].text == "Saved : " + std::to_string(c.rung);
        // Strictly greater: winning rung 19 again with 19 already saved must not log another save.
        EXPECT_EQ(saved_line, c.rung > c.last_win);
    }
}

TEST_F(In_Match, TheMatchStartRecordsWhetherItIsTheLadderFinal) {
    struct Start_Case {
        int type;
        int rung;
        int player;
        int last;
    };
    // The start flags exactly one rung as the final: 19, or 18 for a player of country 19. Rung 19
    // for that player is therefore 0 here, although winning it shows the tournament text. A single
    // match gives 0 whatever the rung.
    const Start_Case cases[] = {{1, 19, 0, 1}, {1, 18, 19, 1}, {1, 19, 19, 0}, {1, 18, 0, 0}, {0, 19, 0, 0}};
    // All rows share one fixture, so the flag from the row before is still stored. The third row
    // follows a 1 and passes only if the match start writes the 0 itself.
    for (const Start_Case& c : cases) {
        f.prefs().write_int("Match_Type", c.type);
        f.prefs().write_int("Country_AI_Tournament", c.rung);
        f.prefs().write_int("Country_Player", c.player);
        ASSERT_TRUE(f.open(2));
        EXPECT_EQ(f.prefs().read_int("IsLastTournament", -1), c.last)
            << "type " << c.type << ", rung " << c.rung << ", player " << c.player;
    }
}

TEST_F(In_Match, PauseFreezesGameTimeAndResumeHoldsTheRacketBackFor30Ms) {
    single(100, 30, 800);
    f.prefs().write_int("Hint_Seen", 1);  // no hint holding the first serve
    ASSERT_TRUE(f.open(2));
    // Six seconds of game time take the scene past its opening, until the in-game controls are up
    // and the racket control is enabled, as the next checks require.
    f.run_for(6.0);  // into play
    ASSERT_TRUE(active("UI/InGame_UI"));
    Input_Script* input = f.get<Input_Script>("Main Camera");
    ASSERT_TRUE(input && input->enabled());
    ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
    EXPECT_TRUE(active("Canvas_Pause"));
    EXPECT_FALSE(active("UI/InGame_UI"));
    EXPECT_FALSE(input->enabled());
    EXPECT_FLOAT_EQ(f.engine().clock().time_scale(), 0.0f);
    const double frozen = f.now();
    // Delayed calls wait on game time, so their number must not change while the time scale is 0.
    const int pending = f.engine().clock().pending_calls();
    // Each step is one frame of 1/60 s, so 300 steps make the five seconds.
    for (int i = 0; i < 300; ++i) f.step();
    EXPECT_DOUBLE_EQ(f.now(), frozen) << "five real seconds pass, no game time";
    EXPECT_EQ(f.engine().clock().pending_calls(), pending) << "no delayed call ran";
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Button_Resume"));
    EXPECT_FLOAT_EQ(f.engine().clock().time_scale(), 1.0f);
    EXPECT_TRUE(active("UI/InGame_UI"));
    EXPECT_FALSE(active("Canvas_Pause"));
    // The tap's frames ran 2/60 s of game time after the resume; the racket is back by 0.03 s.
    ASSERT_FALSE(input->enabled()) << "still within 0.03 s of the resume";
    f.step();
    EXPECT_TRUE(input->enabled());
}

// Were the second OnPause to remember the current scale, it would store 0 and OnResume would leave
// the game frozen.
TEST_F(In_Match, ASecondPauseDoesNotLoseTheTimeScaleToRestore) {
    ASSERT_TRUE(f.open(2));
    ui()->OnPause();
    ui()->OnPause();
    ui()->OnResume();
    EXPECT_FLOAT_EQ(f.engine().clock().time_scale(), 1.0f);
}

TEST_F(In_Match, LosingTheFocusPausesPlayButNotTheResult) {
    ASSERT_TRUE(f.open(2));
    f.run_for(6.0);
    // The loss is only noted here; the pause is checked after the next step has let the scene
    // react to it.
    f.engine().app().note_focus_lost();
    f.step();
    EXPECT_TRUE(ui()->paused());
    EXPECT_FLOAT_EQ(f.engine().clock().time_scale(), 0.0f);
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Button_Resume"));
    EXPECT_FALSE(ui()->paused());
    // With the result on screen the same focus loss must not open the pause overlay over it or
    // stop the clock's owner from finishing.
    ui()->Show_Lose();
    f.engine().app().note_focus_lost();
    f.step();
    EXPECT_FALSE(ui()->paused());
    EXPECT_TRUE(active("Canvas_WinLose"));
}

struct Exit_Case {
    const char* button;
    // Scene index expected after the delay: 1 for the menu, 2 for the match, 3 for the store.
    int scene;
};

TEST_F(In_Match, EveryWayOutOfThePauseOverlayLeavesTheSceneAfterTheDelay) {
    const Exit_Case cases[] = {{"Button_Restart", 2}, {"Button_Menu", 1}, {"Button_Store", 3}};
    for (const Exit_Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Written again for each row, since the rows share one set of preferences and the reward
        // of 100 is compared after a restart.
        single(100, 30, 800);
        ASSERT_TRUE(f.open(2));
        f.run_for(6.0);
        // A mark on this scene's manager; a reloaded scene reads its rewards afresh.
        ui()->Reward_Win = -7;
        ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
        ASSERT_TRUE(f.tap(pause_menu + c.button));
        // The load is a delayed call, and those do not run at time scale 0, so leaving without
        // restoring the scale would never reach the next scene.
        EXPECT_FLOAT_EQ(f.engine().clock().time_scale(), 1.0f) << "restored before the delayed load";
        EXPECT_TRUE(active("Canvas_Loading/Loading_Screen"));
        f.run_for(0.25);
        ASSERT_EQ(f.engine().scene_index(), c.scene);
        // A restart ends at the index it began from, so the index cannot show the reload. The mark
        // of -7 giving way to 100 does.
        if (c.scene == 2) {
            EXPECT_EQ(ui()->Reward_Win, 100) << "a fresh match scene";
        }
    }
}

// Winning rung 4 and tapping Next stores rung 5 at once; the match loaded after the delay then
// takes its opponent from that preference.
TEST_F(In_Match, NextMovesToTheNextRungAndReloadsTheMatch) {
    tournament(4, 0, 3, 300, 100);
    ASSERT_TRUE(f.open(2));
    ui()->Show_Win();
    ASSERT_TRUE(f.tap(buttons + "Button_Next"));
    EXPECT_EQ(f.prefs().read_int("Country_AI_Tournament", -1), 5);
    EXPECT_EQ(f.prefs().read_int("Reward_Win_Tournament", -1), 300) << "the rewards stay those of the last tile";
    f.run_for(0.25);
    EXPECT_EQ(f.engine().scene_index(), 2);
    EXPECT_EQ(f.get<Match_Controller>("Main Camera")->state().Country_AI, 5);
}

TEST_F(In_Match, TheResultOverlayLeadsToTheMenuAndTheStore) {
    const Exit_Case cases[] = {{"Button_Menu", 1}, {"Button_Store", 3}, {"Button_Restart", 2}};
    for (const Exit_Case& c : cases) {
        SCOPED_TRACE(c.button);
        single(100, 30, 800);
        ASSERT_TRUE(f.open(2));
        ui()->Show_Lose();
        ASSERT_TRUE(f.tap(buttons + c.button));
        f.run_for(0.25);
        EXPECT_EQ(f.engine().scene_index(), c.scene);
    }
}

// A finished match left before its result screen: from the pause overlay (its control is live again
// once the last replay is over) or after the focus was lost during that replay. Whatever the way
// out, the result is paid once and kept.
struct Early_Exit_Case {
    const char* what;
    // Also decides who takes all the points, so the match is over after four of them.
    bool player_wins;
    bool during_replay;  // paused by a lost focus during the deciding game's replay, else by the control
    const char* button;  // on the pause overlay
    int scene;           // loaded by it
};

TEST(In_Match_Finished, NoWayOutBeforeTheResultScreenLosesTheResult) {
    const Early_Exit_Case cases[] = {
        {"won, main menu before the result", true, false, "Button_Menu", 1},
        {"won, restart before the result", true, false, "Button_Restart", 2},
        {"won, store during the last replay", true, true, "Button_Store", 3},
        {"won, main menu during the last replay", true, true, "Button_Menu", 1},
        {"lost, main menu before the result", false, false, "Button_Menu", 1},
        {"lost, restart during the last replay", false, true, "Button_Restart", 2},
    };
    for (const Early_Exit_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Match_Fixture f;
        f.prefs().write_int("Match_Type", 1);
        f.prefs().write_int("Country_AI_Tournament", 6);
        f.prefs().write_int("Country_Tournament_Last_Win", 5);
        f.prefs().write_int("Reward_Win_Tournament", 300);
        f.prefs().write_int("Reward_Lose_Tournament", 50);
        f.prefs().write_int("Current_Money", 1000);
        // The shortened match must be set up before load, and lets four straight points decide
        // everything.
        f.use_extra_time(1, 0, 0);  // a match of one game
        ASSERT_TRUE(f.load());
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.play_point(c.player_wins, i));
        ASSERT_TRUE(f.controller().state().IsGameOver);
        // Marks the deciding point, so that the waits below look for replay states reached after
        // it and not for those of earlier points.
        const double point = f.now();
        if (c.during_replay) {
            ASSERT_TRUE(f.run_until([&] { return f.replay_time(Replay_Status::Playing, point) > 0.0; }, 20.0));
            f.engine().app().note_focus_lost();
            f.step();
        } else {
            // Recording again after the deciding point means that its replay has ended and the
            // pause control can be tapped.
            ASSERT_TRUE(f.run_until([&] { return f.replay_time(Replay_Status::Recording, point) > 0.0; }, 20.0));
            f.run_for(0.5);
            ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
        }
        ASSERT_TRUE(f.ui().paused());
        // Guards the premise: if the result screen had already opened, the row would no longer
        // test an early exit.
        ASSERT_EQ(f.result_screens.size(), 0u) << "left before the result screen";
        ASSERT_TRUE(f.tap(std::string("Canvas_Pause/Card/Buttons/") + c.button));
        f.run_for(0.25);
        ASSERT_EQ(f.engine().scene_index(), c.scene);
        // 1000 + 300 = 1300 for a win and 1000 + 50 = 1050 for a loss, paid although no result
        // screen was shown.
        EXPECT_EQ(f.prefs().read_int("Current_Money", -1), c.player_wins ? 1300 : 1050);
        // A win on rung 6 moves the progress from 5 to 6; a loss keeps 5.
        EXPECT_EQ(f.prefs().read_int("Country_Tournament_Last_Win", -1), c.player_wins ? 6 : 5);
        // And nothing is paid twice, whatever the old scene still had pending.
        f.run_for(3.0);
        EXPECT_EQ(f.prefs().read_int("Current_Money", -1), c.player_wins ? 1300 : 1050);
    }
}

// A single match of one game, with this reward for its end and 800 coins before it.
bool load_one_game_match(Match_Fixture& f, const char* reward_key, int reward) {
    f.prefs().write_int("Match_Type", 0);
    f.prefs().write_int(reward_key, reward);
    f.prefs().write_int("Current_Money", 800);
    f.use_extra_time(1, 0, 0);
    return f.load();
}

TEST(In_Match_Finished, AWinIsSavedTheMomentItIsWonAndPaidOnce) {
    Match_Fixture f;
    ASSERT_TRUE(load_one_game_match(f, "Reward_Win_Match", 150));
    // Three straight points do not yet decide the game, so the coins must still be 800 before the
    // fourth is played.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.play_point(true, i));
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 800);
    ASSERT_TRUE(f.play_point(true, 3));
    f.step();
    // Kept on disk as soon as the deciding point is scored: closing the game now loses nothing.
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 950);
    // The result screen comes later than the payment and must show the sum already saved: 800 +
    // 150 = 950, not 1100 from adding the reward again.
    ASSERT_TRUE(f.run_until([&] { return f.result_count("Show_Win") == 1; }, 30.0));
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 950);
    EXPECT_EQ(f.object("Canvas_WinLose/Card/You_Have/T_You_Have").get<Text>()->text, "YOU HAVE : $950");
}

TEST(In_Match_Finished, ExtraTimeAfterAVideoPaysNothingForTheLostMatch) {
    Match_Fixture f;
    ASSERT_TRUE(load_one_game_match(f, "Reward_Lose_Match", 50));
    // With a video on offer, the lost match leads to the prompt for extra time instead of straight
    // to its result.
    f.offer_videos();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.play_point(false, i));
    ASSERT_TRUE(f.run_until([&] { return f.object("UI/Panel_Prompt").active(); }, 30.0));
    f.video().OnPanel_OK();  // as after a video watched to the end
    f.run_for(0.25);
    // The first load is the one from the helper; the second is the match scene loaded again for
    // the extra time.
    EXPECT_EQ(f.engine().scene_loads(), 2u);
    // Still 800 and not 850: the lose reward of 50 must not be paid for a match that goes on.
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 800);
}
}  // namespace
}  // namespace deuce
