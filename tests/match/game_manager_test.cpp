// The match controller on the real match scene: start-up from the stored settings, the opening
// draw, the intro and the state setters.
#include "match/game_manager.h"

#include <gtest/gtest.h>

#include "announcer/voice_system.h"
#include "game/main_camera.h"
#include "match/notification_manager.h"
#include "match/score_system.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "rally/input_script.h"
#include "rally/replay_system.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

// Runs the match controller inside the loaded match scene and checks what it takes from the stored
// settings, who opens the serving, when the steps of the intro happen and what its state setters
// touch. Tests that need settings write them before loading, because the controller reads them as
// it starts. They then advance the engine's time and compare the controller's state, the scene's
// objects and the recorded voice, banner and camera mount calls. Recorded times may differ from
// the expected ones by one 60 Hz step, the value held here.
constexpr double frame = 1.0 / 60.0;

// Matches a fragment anywhere in a line, so a test can look for the telling part of an error
// without fixing its full wording or its position in the log.
bool any_contains(const std::vector<std::string>& lines, const char* what) {
    for (const std::string& line : lines)
        if (line.find(what) != std::string::npos) return true;
    return false;
}

// Nothing is written to the store before loading, so the values checked here are the ones the
// controller falls back on when its keys are absent.
TEST(GameManagerStart, FreshStoreStartsASingleMatchFromTheSceneValues) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    Game_Manager& gm = f.gm();
    EXPECT_EQ(gm.state().Match_Type, 0);
    EXPECT_EQ(gm.state().Country_Player, 0);
    EXPECT_EQ(gm.state().Country_AI, 0);
    EXPECT_EQ(gm.state().Total_Games, 3);
    EXPECT_EQ(gm.state().Games_Player, 0);
    EXPECT_EQ(gm.state().Games_AI, 0);
    EXPECT_EQ(gm.state().GameStatus, Game_State::Intro);
    EXPECT_EQ(gm.state().lastHit, Last_Hit::None);
    EXPECT_EQ(gm.state().serviceSide_Player, Service_Side::Left);
    EXPECT_EQ(gm.state().serviceSide_AI, Service_Side::Left);
    EXPECT_EQ(gm.state().MatchResults, Match_Results::None);
    EXPECT_EQ(f.scoreboard().Score_Player, "0");
    EXPECT_EQ(f.scoreboard().Score_AI, "0");
    // The intro: camera on its start mount, ball, input and strike volumes off, the player's side shown.
    EXPECT_EQ(f.object("Main Camera").parent(), &f.object("Cameras/CamRig_Start/CamParent_Start"));
    EXPECT_FALSE(f.ball().active());
    EXPECT_FALSE(f.input().enabled());
    EXPECT_FALSE(gm.BC_Player->enabled());
    EXPECT_FALSE(gm.BC_AI->enabled());
    EXPECT_FALSE(f.object("UI/InGame_UI").active());
    EXPECT_TRUE(f.object("UI/Player_Side").active());
    // The fallback of -1 tells a stored 0 from a missing key, so this passes only if start-up
    // wrote the key.
    EXPECT_EQ(f.prefs().read_int("IsVideoAsked", -1), 0);
}

// The two opponent keys hold different numbers, 7 and 3, so taking the opponent from the single
// match's key would show up as a 3.
TEST(GameManagerStart, TournamentReadsTheLadderOpponent) {
    Match_Fixture f;
    f.prefs().write_int("Match_Type", 1);
    f.prefs().write_int("Country_AI_Tournament", 7);
    f.prefs().write_int("Country_AI_Match", 3);
    f.prefs().write_int("Country_Player", 12);
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.gm().state().Match_Type, 1);
    EXPECT_EQ(f.gm().state().Country_AI, 7);
    EXPECT_EQ(f.gm().state().Country_Player, 12);
}

TEST(GameManagerStart, ExtraTimeTakesTheCarriedGamesAndClearsItsKeys) {
    // Whatever the seed, no draw: the scene's opening server.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Match_Fixture f(seed);
        // The arguments are the total games, then the player's and the opponent's games won. If
        // the opening draw were made after all and spread evenly over 0 to 3, the opponent would
        // open in about 60% of runs, so six seeds in a row giving the player would be unlikely.
        f.use_extra_time(4, 1, 3);
        ASSERT_TRUE(f.load());
        Game_Manager& gm = f.gm();
        EXPECT_EQ(gm.state().Total_Games, 4);
        EXPECT_EQ(gm.state().Games_Player, 1);
        EXPECT_EQ(gm.state().Games_AI, 3);
        EXPECT_EQ(gm.state().ServicePlayer, Service_Player::Player);
        EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), 0);
        EXPECT_EQ(f.prefs().read_int("Game_Player", -1), 0);
        EXPECT_EQ(f.prefs().read_int("Game_AI", -1), 0);
        EXPECT_EQ(f.prefs().read_int("Total_Games", -1), 4);  // left as it was
    }
}

// Only the flag and the opponent's games are stored. The absent total falls back to 3 without
// being written, whereas the absent player's games read as 0 and are then stored as 0 by the
// clearing step.
TEST(GameManagerStart, ExtraTimeWithoutTotalGamesPlaysToThree) {
    Match_Fixture f;
    f.prefs().write_int("IsExtraTime", 1);
    f.prefs().write_int("Game_AI", 2);
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.gm().state().Total_Games, 3);
    EXPECT_EQ(f.gm().state().Games_Player, 0);
    EXPECT_EQ(f.gm().state().Games_AI, 2);
    EXPECT_FALSE(f.prefs().has_key("Total_Games"));
    EXPECT_EQ(f.prefs().read_int("Game_Player", -1), 0);
}

TEST(GameManagerStart, NormalStartIgnoresAStaleTotalGames) {
    // The flag value 2 shows that extra time needs exactly 1, not just any non-zero number; with
    // either value here the stored total and games are ignored.
    for (int flag : {0, 2}) {
        SCOPED_TRACE(flag);
        Match_Fixture f;
        f.prefs().write_int("IsExtraTime", flag);
        f.prefs().write_int("Total_Games", 7);
        f.prefs().write_int("Game_Player", 2);
        f.prefs().write_int("Game_AI", 5);
        ASSERT_TRUE(f.load());
        EXPECT_EQ(f.gm().state().Total_Games, 3);
        EXPECT_EQ(f.gm().state().Games_Player, 0);
        EXPECT_EQ(f.gm().state().Games_AI, 0);
        // Only extra time clears its keys.
        EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), flag);
        EXPECT_EQ(f.prefs().read_int("Game_Player", -1), 2);
    }
}

// The limit itself belongs to the opponent: 1.8 gives AI, while 1.8000001f, which rounds to the
// next float above it, already gives the player.
TEST(GameManagerStart, OpeningDrawBounds) {
    EXPECT_EQ(opening_server(1.8f), Service_Player::AI);
    EXPECT_EQ(opening_server(3.0f), Service_Player::Player);
    EXPECT_EQ(opening_server(0.0f), Service_Player::AI);
    EXPECT_EQ(opening_server(1.8000001f), Service_Player::Player);
    EXPECT_EQ(opening_server(1.7999999f), Service_Player::AI);
}

TEST(GameManagerStart, OpeningServerIsTheSeededDraw) {
    int player_opens = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Match_Fixture f(seed);
        ASSERT_TRUE(f.load());
        // A second generator with the same seed repeats the draw. This matches only while the
        // opening draw is the first number the match takes from its generator, so an earlier draw
        // during loading would break the test.
        Random same(seed);
        EXPECT_EQ(f.gm().state().ServicePlayer, opening_server(same.range(0.0f, 3.0f))) << "seed " << seed;
        if (f.gm().state().ServicePlayer == Service_Player::Player) ++player_opens;
    }
    // Both servers must turn up among the twelve seeds; otherwise a generator stuck on one side
    // could satisfy the comparison above.
    EXPECT_GT(player_opens, 0);
    EXPECT_LT(player_opens, 12);
}

// Compares the delays as the scene sets them, without playing a point, so changing one of them in
// the scene file can fail here even though no code has changed.
TEST(GameManagerStart, SceneDelaysLetTheReplayTakeOverAtTheRightTime) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    const Game_Manager& gm = f.gm();
    // Recording runs before the first point can be checked (first serve 0.5 s after the intro, its
    // point's check Delay_After_Point after that point), and stops before a game-winning point's check.
    EXPECT_LT(gm.Delay_Start_Recording, 0.5f + gm.Delay_After_Point);
    EXPECT_LT(gm.Delay_Stop_Recording, gm.Delay_After_Point);
    // A replay skipped at once ends at its first step, 1 s after it is played: after that check too.
    EXPECT_GT(gm.Delay_Stop_Recording + gm.Delay_Prepare_Replay + gm.Delay_Show_Replay + 1.0f, gm.Delay_After_Point);
}

TEST(GameManagerStart, MissingPartnersAreNamedAndTheControllerStaysIdle) {
    Match_Fixture f;
    std::string error;
    ASSERT_TRUE(
        f.engine().load_scene_file_now(std::string(DEUCE_TEST_DATA) + "/scenes/match_without_partners.xml", 2, error))
        << error;
    // Gives start-up time to look for its partners and log what is absent before the calls below
    // are made.
    f.run_for(2.0);
    Game_Manager* gm = main_camera_component<Game_Manager>(f.engine().scene());
    ASSERT_NE(gm, nullptr);
    // These calls would normally score, judge a fault and set up the next serve. The five seconds
    // that follow would also expose any delayed work they had started.
    gm->On_Scored("Player");
    gm->On_Fault();
    gm->Set_Next_Service(true);
    f.run_for(5.0);
    const std::vector<std::string> errors = f.logs.errors();
    EXPECT_TRUE(any_contains(errors, "Service_Manager on the main camera"));
    EXPECT_TRUE(any_contains(errors, "Ball with a Rigid_Body"));
    EXPECT_TRUE(any_contains(errors, "the match will not run"));
    EXPECT_EQ(gm->state().Score_Player, Score_Value::Score_0);
    EXPECT_FALSE(gm->state().isIntroFinished);
}

TEST(GameManagerIntro, WelcomeThenPlayMountFirstServeAndRecording) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::AI));
    const double start = f.now();  // the controller started in this frame
    Game_Manager& gm = f.gm();
    ASSERT_TRUE(f.wait_for_serve());

    const Recorded_Call* welcome = f.voice_calls.last("Play_Voice_Welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_NEAR(welcome->time, start + gm.Delay_Welcome, frame);
    // The move to the play mount marks the end of the intro, and the first serve and the start of
    // recording are both timed from it.
    const double finish = f.mount_time("CamParent_Game");
    EXPECT_NEAR(finish, start + gm.Delay_Welcome + gm.Delay_Start_Game, frame);
    EXPECT_NEAR(f.voice_calls.last("Play_Service_Sound")->time, finish + 0.5, frame);
    // The serve sound is given the country of the side that serves, here the opponent's.
    EXPECT_EQ(f.voice_calls.last("Play_Service_Sound")->args[0], gm.state().Country_AI);
    EXPECT_NEAR(f.replay_time(Replay_Status::Recording), finish + gm.Delay_Start_Recording, frame);
    EXPECT_TRUE(f.object("UI/InGame_UI").active());
    EXPECT_FALSE(f.object("UI/Player_Side").active());
    // A zero local position means the camera sits exactly on its new parent, with no offset
    // carried over from the start mount.
    EXPECT_EQ(f.object("Main Camera").local_position(), Vec3(0.0f));
    EXPECT_EQ(gm.state().GameStatus, Game_State::Service_AI);
    // The opponent's serve: only the player's strike volume is on at once.
    EXPECT_TRUE(gm.BC_Player->enabled());
    EXPECT_FALSE(gm.BC_AI->enabled());
    EXPECT_TRUE(f.input().enabled());
    EXPECT_TRUE(f.ball().active());
    EXPECT_FLOAT_EQ(f.ball_body().drag, 0.0f);
}

TEST(GameManagerIntro, FinishIntroRunsOnce) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    f.run_for(1.0);
    f.gm().Finish_Intro();  // a control ends the intro early; the delayed call comes later
    const double early = f.now();
    EXPECT_TRUE(f.gm().state().isIntroFinished);
    f.run_for(12.0);
    EXPECT_EQ(f.voice_calls.count("Play_Service_Sound"), 1);
    EXPECT_NEAR(f.voice_calls.last("Play_Service_Sound")->time, early + 0.5, frame);
    // Recording runs once: one sample every 1/Frame_Rate s since it began, not two.
    EXPECT_EQ(f.replay().replayStatus, Replay_Status::Recording);
    const double recorded = f.now() - f.replay_time(Replay_Status::Recording);
    // Counts one sample at the start plus one per interval: at 30 samples a second, 2 seconds
    // would give 61. The index wraps at Max_Frames, hence the remainder below, and a second
    // recorder running alongside would push it well past the tolerance of 2.
    const int samples = static_cast<int>(recorded * f.replay().Frame_Rate) + 1;
    EXPECT_NEAR(f.replay().last_index(), samples % f.replay().Max_Frames, 2);
    EXPECT_EQ(f.mount_changes.size(), 2u);  // the start mount, then the play mount once
}

TEST(GameManagerStates, PlainSettersStoreTheStateOnly) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.wait_for_serve());
    Game_Manager& gm = f.gm();
    // Voice and banner calls are added into one total, since a plain setter must cause neither
    // kind.
    const std::size_t calls = f.voice_calls.calls().size() + f.banner_calls.calls().size();
    const bool triggers = f.object("Score_Triggers").active();
    struct Case {
        void (Game_Manager::*setter)();
        Game_State state;
    };
    const Case cases[] = {{&Game_Manager::Set_Game_Status_Show_Menu, Game_State::Show_Menu},
                          {&Game_Manager::Set_Game_Status_Replay, Game_State::Replay},
                          {&Game_Manager::Set_Game_Status_Match_Complete, Game_State::Match_Complete},
                          {&Game_Manager::Set_Game_Status_Game_Complete, Game_State::Game_Complete},
                          {&Game_Manager::Set_Game_Status_Scored, Game_State::Scored}};
    for (const Case& c : cases) {
        (gm.*c.setter)();
        EXPECT_EQ(gm.state().GameStatus, c.state);
        // The short run after each setter lets a delayed side effect appear before the totals are
        // compared.
        f.run_for(0.2);
    }
    EXPECT_EQ(f.voice_calls.calls().size() + f.banner_calls.calls().size(), calls);
    EXPECT_EQ(f.object("Score_Triggers").active(), triggers);
}

TEST(GameManagerStates, PlayingWidensTheTargetsAndArmsThePointVolumes) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    ASSERT_TRUE(f.wait_for_serve());
    EXPECT_FALSE(f.object("Score_Triggers").active());
    // Before the strike the target rests on the centre marker; checking that first proves that the
    // strike is what moves it out to the side.
    EXPECT_EQ(f.object("Targets/Target_Player_Right").position(), f.object("Markers/Pos_Player_Center").position());
    f.strike(Last_Hit::Player);
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Playing);
    EXPECT_TRUE(f.object("Score_Triggers").active());
    EXPECT_EQ(f.object("Targets/Target_Player_Right").position(), f.object("Markers/Pos_Player_Right").position());
    EXPECT_EQ(f.object("Targets/Target_AI_Left").position(), f.object("Markers/Pos_AI_Left").position());
}

}  // namespace
}  // namespace deuce
