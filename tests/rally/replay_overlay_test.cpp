// The replay on the real match scene: after a game the overlay replaces the in-match controls, and
// its skip control, tapped through the pointer, ends the replay at the next step and hands the next
// serve back to the controller.
#include <gtest/gtest.h>

#include "match/match_controller.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "rally/replay_system.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

class Replay_Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.load_with_server(Service_Player::Player));
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.play_point(true, i));
        ASSERT_TRUE(f.run_until([&] { return f.replay().replayStatus == Replay_Status::ReadyToPlay; }, 10.0));
    }
    void tap(Object& o) {
        const Vec2 at = o.get<Widget>()->screen_rect().center();
        f.engine().input().inject_pointer(Pointer_Event_Kind::Down, at);
        f.step();
        f.engine().input().inject_pointer(Pointer_Event_Kind::Up, at);
        f.step();
    }
    Match_Fixture f;
};

TEST_F(Replay_Overlay, ShowsWhileTheReplayIsHeldAndPlayed) {
    EXPECT_TRUE(f.object("UI/Panel_Replay").active());
    EXPECT_FALSE(f.object("UI/InGame_UI").active());
    EXPECT_TRUE(f.object("UI/Panel_Replay/Button_Skip").get<Button>()->usable());
    ASSERT_TRUE(f.run_until([&] { return f.replay().replayStatus == Replay_Status::Recording; }, 15.0));
    EXPECT_FALSE(f.object("UI/Panel_Replay").active());
    EXPECT_TRUE(f.object("UI/InGame_UI").active());
}

TEST_F(Replay_Overlay, ATapOnSkipWhileHeldEndsItAtTheFirstStep) {
    // The overlay's first frame: the skip control is there to be tapped already.
    const double tapped = f.now();
    tap(f.object("UI/Panel_Replay/Button_Skip"));
    EXPECT_TRUE(f.replay().replaySkipped);
    ASSERT_TRUE(f.run_until([&] { return f.replay().replayStatus == Replay_Status::Playing; }, 5.0));
    const double play = f.now();
    ASSERT_TRUE(f.run_until([&] { return f.replay().replayStatus == Replay_Status::Recording; }, 5.0));
    // Play_Replay waits 1 s before its first step, which ends it.
    EXPECT_NEAR(f.now() - play, 1.0, 0.05);
    EXPECT_EQ(f.replay().showing_frame(), 1);
    // The controller takes over: the next serve follows.
    const Game_State before = f.controller().state().GameStatus;
    ASSERT_TRUE(f.run_until([&] { return f.controller().state().GameStatus != before; }, 5.0));
    EXPECT_TRUE(f.controller().state().GameStatus == Game_State::Service_AI ||
                f.controller().state().GameStatus == Game_State::Service_Player);
    EXPECT_LE(f.now() - tapped, 2.0) << "from the tap to the next serve";
}

// Skipped at once, the replay still ends after the game-winning point's own check for the next serve
// (Delay_After_Point after the point), or that check would find the recorder running again and set
// up a second serve on the other side.
TEST_F(Replay_Overlay, SkippedAtOnceItLeadsToOneServeOnly) {
    const int serves = f.voice_calls.count("Play_Service_Sound");
    ASSERT_EQ(f.controller().state().ServicePlayer, Service_Player::AI) << "the player served the first game";
    tap(f.object("UI/Panel_Replay/Button_Skip"));
    f.run_for(8.0);
    EXPECT_EQ(f.voice_calls.count("Play_Service_Sound"), serves + 1);
    EXPECT_EQ(f.controller().state().serviceSide_AI, Service_Side::Right) << "the opponent's first serve, set up once";
}

TEST_F(Replay_Overlay, ATapOnSkipMidWayEndsItAtTheNextStep) {
    ASSERT_TRUE(f.run_until([&] { return f.replay().showing_frame() >= 30; }, 5.0));
    tap(f.object("UI/Panel_Replay/Button_Skip"));
    const int shown = f.replay().showing_frame();
    ASSERT_TRUE(f.run_until([&] { return f.replay().replayStatus == Replay_Status::Recording; }, 1.0));
    EXPECT_LE(f.replay().showing_frame(), shown + 1);
    EXPECT_LT(f.replay().showing_frame(), f.replay().Max_Frames);
}

}  // namespace
}  // namespace deuce
