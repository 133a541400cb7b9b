// Racket_Hit_Animation: off until a strike enables it; 0.2 s out toward Target_Angle, back toward 0
// until it switches itself off at 0.5 s.
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "platform/object.h"
#include "rally/racket_hit_animation.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

class Swing : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_components(engine.registry());
        ASSERT_TRUE(engine.load("rally_followers.xml"));
        strike = engine.scene().find("Strike");
        swing = engine.find<Racket_Hit_Animation>("Strike");
        ASSERT_NE(swing, nullptr);
    }
    float tilt() const { return strike->local_euler().x; }
    Test_Engine engine;
    Object* strike = nullptr;
    Racket_Hit_Animation* swing = nullptr;
};

TEST_F(Swing, IsOffUntilAStrikeEnablesIt) {
    EXPECT_FALSE(swing->enabled());
    engine.step(30);
    EXPECT_FALSE(swing->enabled());
    EXPECT_NEAR(tilt(), 0.0f, 1e-4f);
}

TEST_F(Swing, SwingsOutForAFifthOfASecondThenBackAndSwitchesOffAtHalfASecond) {
    swing->set_enabled(true);  // the first strike of the scene swings too
    // Speed 50 degrees per second: 10 degrees out in 0.2 s (Target_Angle 20 is not reached).
    engine.step(6);
    EXPECT_NEAR(tilt(), 5.0f, 1e-2f);
    engine.step(6);
    EXPECT_NEAR(tilt(), 10.0f, 1e-2f);
    // The turn back is due at 0.2 s; from then on it eases toward 0.
    engine.step(6);
    EXPECT_NEAR(tilt(), 5.0f, 1e-2f);
    engine.step(7);
    EXPECT_NEAR(tilt(), 0.0f, 1e-2f);
    EXPECT_TRUE(swing->enabled());
    engine.step(5);  // 0.5 s
    EXPECT_FALSE(swing->enabled());
}

TEST_F(Swing, StopsAtTargetAngleWithoutOvershoot) {
    swing->Speed = 1000.0f;
    swing->set_enabled(true);
    engine.step(3);
    EXPECT_NEAR(tilt(), 20.0f, 1e-3f);
}

TEST_F(Swing, EnablingAgainWhileItSwingsDoesNotRestartIt) {
    swing->set_enabled(true);
    engine.step(12);
    swing->set_enabled(true);
    // Still on the first swing's clock: on its way back, not out again.
    engine.step(6);
    EXPECT_NEAR(tilt(), 5.0f, 1e-2f);
    engine.step(12);
    EXPECT_FALSE(swing->enabled());
}

}  // namespace
}  // namespace deuce
