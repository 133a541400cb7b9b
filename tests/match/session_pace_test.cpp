// A session that fits a phone: between points the next serve is called 4 s after the point, once the
// score call is over; after a game the replay is shown and the next serve called within 9.5 s of the
// game's last point. The real match scene, points played through its own volumes.
#include <gtest/gtest.h>

#include <string_view>

#include "match/match_controller.h"
#include "rally/replay_system.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;
// The score call: 1 s after the point, the scorer's country and the score, a 1 s clip each.
constexpr double score_call_over = 3.0;

// The first call of this operation at or after `after`; -1 if none.
double first_call(const Call_Log& log, std::string_view operation, double after) {
    for (const Recorded_Call& c : log.calls())
        if (c.operation == operation && c.time >= after) return c.time;
    return -1.0;
}

TEST(Session_Pace, TheNextServeComesFourSecondsAfterAPointOnceTheScoreIsCalled) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    ASSERT_TRUE(f.wait_for_serve());
    for (int i = 0; i < 3; ++i) {
        // The point as a rally ends it: the serve struck and returned, the ball into a point volume.
        f.strike(f.server());
        f.step();
        f.return_serve();
        ASSERT_TRUE(f.throw_for_point(point_case(i % 2 == 0, i).ball));
        const double point = f.banner_calls.last("Show_Notification")->time;
        ASSERT_TRUE(f.run_until([&] { return first_call(f.voice_calls, "Play_Service_Sound", point) >= 0.0; }, 10.0));
        const double serve = first_call(f.voice_calls, "Play_Service_Sound", point);
        EXPECT_LE(serve - point, 4.0 + frame);
        EXPECT_GE(serve - point, score_call_over) << "the serve's call would talk over the score";
        f.run_for(0.5);  // the ball dropped
    }
}

TEST(Session_Pace, AfterAGameTheReplayPlaysAndTheNextServeIsCalledWithinNineAndAHalfSeconds) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.play_point(true, i));
    const double point = f.banner_calls.last("Show_Notification")->time;
    ASSERT_EQ(f.controller().state().Games_Player, 1);
    const int serves = f.voice_calls.count("Play_Service_Sound");
    ASSERT_TRUE(f.run_until([&] { return f.voice_calls.count("Play_Service_Sound") > serves; }, 20.0));
    const double serve = f.voice_calls.last("Play_Service_Sound")->time;
    EXPECT_GT(f.replay_time(Replay_Status::Playing, point), 0.0) << "the replay was shown";
    EXPECT_LE(serve - point, 9.5);
}

}  // namespace
}  // namespace deuce
