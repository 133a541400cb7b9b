// Serve set-up on the real match scene: sides, placements, narrowed targets, the ball's release and
// the opponent's racket coming on.
#include "match/service_manager.h"

#include <gtest/gtest.h>

#include "announcer/voice_system.h"
#include "game/main_camera.h"
#include "match/check_service_fault.h"
#include "match/game_manager.h"
#include "match/notification_manager.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/ai_movement.h"
#include "rally/input_script.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;

void expect_at(Match_Fixture& f, const char* what, const char* marker) {
    const Vec3 a = f.object(what).position();
    const Vec3 b = f.object(marker).position();
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-4f) << what << " should be at " << marker;
}

// What one serve set-up must look like.
struct Serve {
    Service_Side side;
    const char* ball_spot;
    const char* left_target;  // where the server's left shot target goes
    const char* right_target;
};

TEST(ServeSetUp, PlayerServesFromTheRightThenAlternates) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    const Serve serves[] = {
        {Service_Side::Right, "Markers/Ball_Pos_Player_Right", "Markers/Pos_Player_Left", "Markers/Pos_Player_Center"},
        {Service_Side::Left, "Markers/Ball_Pos_Player_Left", "Markers/Pos_Player_Center", "Markers/Pos_Player_Right"},
        {Service_Side::Right, "Markers/Ball_Pos_Player_Right", "Markers/Pos_Player_Left", "Markers/Pos_Player_Center"},
    };
    Game_Manager& gm = f.gm();
    for (const Serve& s : serves) {
        SCOPED_TRACE(s.ball_spot);
        // The player's racket away from home: the set-up puts it back.
        f.object("Court/Rackets/Racket_Player").set_position(Vec3(-2.0f, 0.9f, -8.0f));
        // The AI racket somewhere off its spots: only the right serve brings it back. Its own
        // movement is off here, so that only the set-up places it.
        main_camera_component<AI_Movement>(f.engine().scene())->set_enabled(false);
        f.object("Court/Rackets/Racket_AI").set_position(Vec3(3.0f, 0.9f, 12.2f));
        const int calls = f.voice_calls.count("Play_Service_Sound");
        ASSERT_TRUE(f.run_until([&] { return f.voice_calls.count("Play_Service_Sound") > calls; }, 40.0));
        const double setup = f.now();
        EXPECT_EQ(gm.state().serviceSide_Player, s.side);
        expect_at(f, "Ball", s.ball_spot);
        expect_at(f, "Targets/Target_Player_Left", s.left_target);
        expect_at(f, "Targets/Target_Player_Right", s.right_target);
        expect_at(f, "Court/Rackets/Racket_Player", "Markers/Racket_Init_Pos_Player");
        if (s.side == Service_Side::Right)
            expect_at(f, "Court/Rackets/Racket_AI", "Markers/Racket_Pos_AI_Right");
        else
            EXPECT_NEAR(f.object("Court/Rackets/Racket_AI").position().x, 3.0f, 1e-4);
        EXPECT_TRUE(f.object("Fault_Detector_Player").active());
        EXPECT_FALSE(f.object("Fault_Detector_AI").active());
        EXPECT_TRUE(gm.BC_AI->enabled());
        // Held, then released half a second after the set-up.
        EXPECT_TRUE(f.ball_body().kinematic);
        ASSERT_TRUE(f.run_until([&] { return !f.ball_body().kinematic; }, 1.0));
        EXPECT_NEAR(f.now(), setup + 0.5, frame);
        f.strike(Last_Hit::Player);
        expect_at(f, "Targets/Target_Player_Left", "Markers/Pos_Player_Left");
        expect_at(f, "Targets/Target_Player_Right", "Markers/Pos_Player_Right");
        ASSERT_TRUE(f.throw_for_point(point_volume_cases()[0].ball));
    }
}

TEST(ServeSetUp, OpponentServesFromItsRightAndItsRacketComesOnAfterFourSeconds) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::AI));
    const Serve serves[] = {
        {Service_Side::Right, "Markers/Ball_Pos_AI_Right", "Markers/Pos_AI_Left", "Markers/Pos_AI_Center"},
        {Service_Side::Left, "Markers/Ball_Pos_AI_Left", "Markers/Pos_AI_Center", "Markers/Pos_AI_Right"},
    };
    Game_Manager& gm = f.gm();
    for (const Serve& s : serves) {
        SCOPED_TRACE(s.ball_spot);
        const int calls = f.voice_calls.count("Play_Service_Sound");
        ASSERT_TRUE(f.run_until([&] { return f.voice_calls.count("Play_Service_Sound") > calls; }, 40.0));
        const double setup = f.now();
        EXPECT_EQ(gm.state().serviceSide_AI, s.side);
        EXPECT_EQ(gm.state().serviceSide_Player, Service_Side::Left);
        expect_at(f, "Ball", s.ball_spot);
        expect_at(f, "Targets/Target_AI_Left", s.left_target);
        expect_at(f, "Targets/Target_AI_Right", s.right_target);
        expect_at(f, "Court/Rackets/Racket_AI",
                  s.side == Service_Side::Right ? "Markers/Racket_Pos_AI_Right" : "Markers/Racket_Pos_AI_Left");
        const Vec3 e = f.object("Court/Rackets/Racket_AI").euler();
        EXPECT_NEAR(e.x, 0.0f, 1e-3);
        EXPECT_NEAR(e.y, 90.0f, 1e-3);
        EXPECT_TRUE(f.object("Fault_Detector_AI").active());
        EXPECT_FALSE(f.object("Fault_Detector_Player").active());
        // The ball bounces at its spot until the racket comes on, 4 s after the set-up.
        EXPECT_FALSE(gm.BC_AI->enabled());
        ASSERT_TRUE(f.run_until([&] { return gm.BC_AI->enabled(); }, 5.0));
        EXPECT_NEAR(f.now(), setup + 4.0, frame);
        EXPECT_FALSE(f.ball_body().kinematic);
        f.strike(Last_Hit::AI);
        ASSERT_TRUE(f.throw_for_point(point_volume_cases()[6].ball));
    }
}

TEST(ServeSetUp, ANewPointForgetsAFaultItsRepeatNeverJudged) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    ASSERT_TRUE(f.wait_for_serve());
    ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Left"));  // first fault
    ASSERT_TRUE(f.wait_for_serve());
    // The repeat lands in neither box; the rally ends through a point volume.
    f.strike(Last_Hit::Player);
    ASSERT_TRUE(f.throw_for_point(point_volume_cases()[5].ball));
    EXPECT_EQ(f.object("Fault_Detector_Player/Box_Left").get<Check_Service_Fault>()->Fault_Count, 1);
    // The next point is served from the left; its first fault into the same box is a first fault.
    ASSERT_TRUE(f.wait_for_serve());
    ASSERT_EQ(f.gm().state().serviceSide_Player, Service_Side::Left);
    EXPECT_EQ(f.object("Fault_Detector_Player/Box_Left").get<Check_Service_Fault>()->Fault_Count, 0);
    ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Right"));
    EXPECT_EQ(f.banner_text(), "FAULT");
    EXPECT_EQ(f.gm().state().Score_AI, Score_Value::Score_0);
}

}  // namespace
}  // namespace deuce
