// Set_Vertical_Power: the launch pitch is -5.52 degrees at Racket_Max_Pos and the authored pitch
// minus 5.52 where the racket stood at start, linear between and beyond. Racket_Properties turns
// its aim nodes toward their targets every frame.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_components.h"
#include "platform/object.h"
#include "rally/racket_properties.h"
#include "rally/set_vertical_power.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

float signed_degrees(float a) { return a > 180.0f ? a - 360.0f : a; }

TEST(Launch_Pitch, FollowsTheRacketsLocalXWithoutClamp) {
    Test_Engine engine;
    register_game_components(engine.registry());
    ASSERT_TRUE(engine.load("rally_followers.xml"));
    Object* racket = engine.scene().find("Power_Racket");
    Object* power = engine.scene().find("Power_Vector");
    engine.step();
    const Set_Vertical_Power* svp = engine.find<Set_Vertical_Power>("Launch");
    // Authored pitch 350 is -10; the racket starts at local x -11, six units from Racket_Max_Pos.
    EXPECT_NEAR(svp->Max_Angle, -10.0f, 1e-3f);
    EXPECT_NEAR(svp->Racket_Min_Pos, -11.0f, 1e-4f);
    EXPECT_NEAR(svp->Racket_Distance, 6.0f, 1e-4f);
    EXPECT_NEAR(svp->Vertical_Factor, -10.0f / 6.0f, 1e-4f);
    struct Case {
        float local_x;
        float pitch;
    };
    const Case cases[] = {
        {-11.0f, -15.52f},  // where it started: the authored pitch minus 5.52
        {-5.0f, -5.52f},    // at Racket_Max_Pos
        {-8.0f, -10.52f},   // half way
        {-2.0f, -0.52f},    // beyond: no clamp
        {-14.0f, -20.52f},  // behind the start
    };
    for (const Case& c : cases) {
        racket->set_local_position(Vec3(c.local_x, 1.0f, 0.0f));
        engine.step();
        EXPECT_NEAR(signed_degrees(power->local_euler().x), c.pitch, 1e-3f) << "local x " << c.local_x;
    }
}

TEST(Launch_Pitch, KeepsThePowerVectorsYawAndRoll) {
    Test_Engine engine;
    register_game_components(engine.registry());
    ASSERT_TRUE(engine.load("rally_followers.xml"));
    Object* power = engine.scene().find("Power_Vector");
    engine.step();
    power->set_local_euler(Vec3(power->local_euler().x, 15.0f, 0.0f));
    engine.step();
    EXPECT_NEAR(power->local_euler().y, 15.0f, 1e-3f);
}

TEST(Aim_Nodes, TurnTowardTheirTargetsEveryFrame) {
    Test_Engine engine;
    register_game_components(engine.registry());
    ASSERT_TRUE(engine.load("rally_followers.xml"));
    Object* left = engine.scene().find("Aim_Left");
    Object* right = engine.scene().find("Aim_Right");
    engine.step();
    const float expect_left = glm::degrees(std::atan2(-4.0f, 22.0f));
    const float expect_right = glm::degrees(std::atan2(4.0f, 17.0f));
    EXPECT_NEAR(delta_angle(left->euler().y, expect_left), 0.0f, 1e-2f);
    EXPECT_NEAR(delta_angle(right->euler().y, expect_right), 0.0f, 1e-2f);
    // A moved target is followed from the next frame on.
    engine.scene().find("Target_Right")->set_position(Vec3(0.0f, 0.0f, 6.0f));
    engine.step();
    EXPECT_NEAR(delta_angle(right->euler().y, 0.0f), 0.0f, 1e-2f);
}

}  // namespace
}  // namespace deuce
