// A whole match on the real match scene, every point ended through the court's volumes in a seeded
// pattern of winners and faults, checked against an independent count of the tennis score and
// against the controller's schedule of delays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "announcer/voice_system.h"
#include "frontend/ui_manager.h"
#include "match/game_manager.h"
#include "match/notification_manager.h"
#include "platform/random.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;

// The score as this game's referee keeps it: points in the current game, games in the match. Up to
// 40 a point is a step; from 40-40 on a side wins the game with the point after one it won itself,
// and a lost advantage goes straight to the other side (it never falls back to deuce).
struct Referee {
    int points[2] = {0, 0};  // [0] the player, [1] the opponent; 3 is 40
    int advantage = -1;      // the side holding it once both reached 40, -1 before
    int games[2] = {0, 0};
    int lost_advantages = 0;
    // True when the point ends a game.
    bool point(int side) {
        bool game = false;
        if (points[0] == 3 && points[1] == 3) {
            game = advantage == side;
            if (advantage == 1 - side) ++lost_advantages;
            advantage = side;
        } else if (points[side] == 3) {
            game = true;  // 40 against less than 40
        } else {
            ++points[side];
        }
        if (game) {
            ++games[side];
            points[0] = points[1] = 0;
            advantage = -1;
        }
        return game;
    }
};

struct Timing {
    std::string what;
    double expected;
    double actual;
};

// What one match went through.
struct Played {
    int faults = 0;
    int double_faults = 0;
    int lost_advantages = 0;
};

void run_match(std::uint64_t seed, Service_Player first, Played& played) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(first));
    const double start = f.now();
    Game_Manager& gm = f.gm();
    Random pattern(seed);
    Referee referee;
    std::vector<Timing> timings;
    // Each serve set-up comes when the schedule says; this is when the next one is due.
    double serve_due = start + gm.Delay_Welcome + gm.Delay_Start_Game + 0.5;
    int faults_in_a_row = 0;
    int points = 0;
    int faults = 0;
    int double_faults = 0;
    double replay_end = -1.0;

    while (!gm.state().IsGameOver) {
        ASSERT_LT(points, 400) << "the match does not end";
        const int serves = f.voice_calls.count("Play_Service_Sound");
        ASSERT_TRUE(f.run_until([&] { return f.voice_calls.count("Play_Service_Sound") > serves; }, 40.0));
        timings.push_back({"serve", serve_due, f.voice_calls.last("Play_Service_Sound")->time});
        f.run_for(0.5);  // the ball drops

        const bool player_serves = gm.state().ServicePlayer == Service_Player::Player;
        const int server = player_serves ? 0 : 1;
        const Service_Side side = player_serves ? gm.state().serviceSide_Player : gm.state().serviceSide_AI;
        const int banners = f.banner_calls.count("Show_Notification");
        const int games_before = gm.state().Games_Player + gm.state().Games_AI;
        if (pattern.range_int(0, 100) < 18) {
            // Into the box on the server's own side of the centre line.
            const std::string box = std::string(player_serves ? "Fault_Detector_Player" : "Fault_Detector_AI") +
                                    (side == Service_Side::Right ? "/Box_Left" : "/Box_Right");
            ASSERT_TRUE(f.serve_into(box));
            ++faults_in_a_row;
        } else {
            const bool player_wins = pattern.range_int(0, 2) == 0;
            f.strike(player_serves ? Last_Hit::Player : Last_Hit::AI);
            f.step();
            f.return_serve();
            ASSERT_TRUE(f.throw_for_point(point_case(player_wins, points).ball));
            faults_in_a_row = 0;
            ++points;
            const bool game = referee.point(player_wins ? 0 : 1);
            ASSERT_EQ(gm.state().Games_Player + gm.state().Games_AI > games_before, game);
        }
        ASSERT_GT(f.banner_calls.count("Show_Notification"), banners);
        const double t = f.banner_calls.last("Show_Notification")->time;

        if (faults_in_a_row == 1) {
            ++faults;
            EXPECT_EQ(f.banner_text(), "FAULT");
            serve_due = t + 3.0;
            continue;
        }
        const bool double_fault = faults_in_a_row == 2;
        bool game = gm.state().Games_Player + gm.state().Games_AI > games_before;
        if (double_fault) {
            ++double_faults;
            ++points;
            faults_in_a_row = 0;
            ASSERT_EQ(referee.point(1 - server), game);  // the receiver's point
            EXPECT_NEAR(f.voice_calls.last("Play_Double_Fault_Voice")->time, t, 1e-9);
        }
        if (!game) {
            // After a double fault the same serve is repeated; otherwise the next point is served.
            serve_due =
                double_fault ? t + 3.5 : t + 3.0 + gm.Delay_Notification + gm.Delay_Voice + gm.Delay_Resume_Game;
            continue;
        }
        // The replay of the game's end, then the next serve or the result screen.
        const double stop = t + gm.Delay_Stop_Recording;
        ASSERT_TRUE(f.run_until([&] { return f.replay_time(Replay_Status::Recording, t) > 0.0; }, 20.0));
        timings.push_back({"stop recording", stop, f.replay_time(Replay_Status::RecordingStopped, t)});
        timings.push_back(
            {"prepare replay", stop + gm.Delay_Prepare_Replay, f.replay_time(Replay_Status::ReadyToPlay, t)});
        timings.push_back({"play replay", stop + gm.Delay_Prepare_Replay + gm.Delay_Show_Replay,
                           f.replay_time(Replay_Status::Playing, t)});
        replay_end = f.replay_time(Replay_Status::Recording, t);
        serve_due = replay_end + gm.Delay_Resume_Game * 0.3;
    }

    // The end: after the deciding game's replay, the result screen (no video is ready).
    const bool won = gm.state().MatchResults == Match_Results::PlayerWin;
    f.run_for(3.0);
    const char* screen = won ? "Show_Win" : "Show_Lose";
    ASSERT_EQ(f.result_count(screen), 1);
    EXPECT_EQ(f.result_count(won ? "Show_Lose" : "Show_Win"), 0);
    timings.push_back({screen, replay_end + (won ? gm.Delay_WinLose_UI : 1.0), f.result_time(screen)});

    // The opening of the match.
    const double finish = start + gm.Delay_Welcome + gm.Delay_Start_Game;
    timings.push_back({"welcome", start + gm.Delay_Welcome, f.voice_calls.calls().front().time});
    timings.push_back({"finish intro", finish, f.mount_time("CamParent_Game")});
    timings.push_back({"start recording", finish + gm.Delay_Start_Recording, f.replay_time(Replay_Status::Recording)});

    for (const Timing& t : timings) EXPECT_NEAR(t.actual, t.expected, frame + 1e-6) << t.what;
    EXPECT_EQ(gm.state().Games_Player, referee.games[0]);
    EXPECT_EQ(gm.state().Games_AI, referee.games[1]);
    EXPECT_EQ(std::max(gm.state().Games_Player, gm.state().Games_AI), gm.state().Total_Games);
    EXPECT_EQ(gm.state().MatchResults,
              referee.games[0] == gm.state().Total_Games ? Match_Results::PlayerWin : Match_Results::AIWin);
    EXPECT_GT(points, 4 * gm.state().Total_Games - 1);
    played.faults += faults;
    played.double_faults += double_faults;
    played.lost_advantages += referee.lost_advantages;
}

// Each seed is its own pattern of winners and faults; every other one opens with the opponent's
// serve. Seeds go in groups, so that each group is sure to meet faults, double faults and lost advantages.
class WholeMatch : public ::testing::TestWithParam<int> {};

TEST_P(WholeMatch, PlayedThroughTheVolumesOnSchedule) {
    constexpr int group_size = 8;
    Played played;
    for (int i = 0; i < group_size; ++i) {
        const std::uint64_t seed = static_cast<std::uint64_t>(GetParam() * group_size + i + 1);
        SCOPED_TRACE("seed " + std::to_string(seed));
        run_match(seed, seed % 2 == 0 ? Service_Player::AI : Service_Player::Player, played);
    }
    EXPECT_GT(played.faults, 0);
    EXPECT_GT(played.double_faults, 0);
    EXPECT_GT(played.lost_advantages, 0) << "no game went past a lost advantage";
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeMatch, ::testing::Range(0, 5));

}  // namespace
}  // namespace deuce
