// Extra_Bounce adds an upward force (over one physics step) at each touch of the ground, and
// Ball_Bounce_Sound plays the bounce sound there; other contacts add nothing and stay silent.
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/extra_bounce.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

class Bounce : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_components(engine.registry());
        ASSERT_TRUE(engine.load("rally_bounce.xml"));
    }
    Rigid_Body* body(const char* name) { return engine.find<Rigid_Body>(name); }
    Sound_Source* sound(const char* name) { return engine.find<Sound_Source>(name); }
    // Steps until the body has turned upward; false when it never does within two seconds.
    bool step_until_rising(Rigid_Body* b) {
        for (int i = 0; i < 120; ++i) {
            engine.step();
            if (b->velocity().y > 0.0f) return true;
        }
        return false;
    }
    Test_Engine engine;
};

// Delta v of the push: Bounce_Force * step / mass.
const float push = 2.0f * Physics::fixed_step / 0.057f;

TEST_F(Bounce, GroundTouchGivesThePushOfOneStepOfForce) {
    Rigid_Body* ball = body("Ball");
    Rigid_Body* plain = body("Plain_Ball");
    ASSERT_TRUE(step_until_rising(ball));
    engine.step(3);  // the push lands at the step after the contact
    ASSERT_GT(plain->velocity().y, 0.0f);
    EXPECT_NEAR(ball->velocity().y - plain->velocity().y, push, 0.05f);
    EXPECT_TRUE(sound("Ball")->is_playing());
}

TEST_F(Bounce, NetTouchAddsNothingAndIsSilent) {
    Rigid_Body* ball = body("Net_Ball");
    Rigid_Body* plain = body("Plain_Net_Ball");
    ASSERT_TRUE(step_until_rising(ball));
    engine.step(3);
    EXPECT_NEAR(ball->velocity().y, plain->velocity().y, 1e-3f);
    EXPECT_FALSE(sound("Net_Ball")->is_playing());
}

TEST_F(Bounce, ContactsAreJudgedByTheOtherObjectsTag) {
    Object* court = engine.scene().find("Court");
    Object* net = engine.scene().find("Net");
    Rigid_Body* ball = body("Ball");
    Extra_Bounce* extra = engine.find<Extra_Bounce>("Ball");
    ball->use_gravity = false;
    body("Plain_Ball")->use_gravity = false;
    engine.step(2);
    const float before = ball->velocity().y;
    extra->on_collision_enter(*net);
    engine.step(2);
    EXPECT_NEAR(ball->velocity().y, before, 1e-5f);
    extra->on_collision_enter(*court);
    engine.step(2);
    EXPECT_NEAR(ball->velocity().y, before + push, 1e-4f);
}

}  // namespace
}  // namespace deuce
