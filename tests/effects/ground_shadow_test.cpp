// The ball's shadow in the real match scene: hidden while the ball is put away, under the ball on
// the court while it is out, full size at the ground and smallest from its fade height up.
#include "effects/ground_shadow.h"

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

TEST(Ground_Shadow, FollowsTheBallOnTheCourtShrinkingAsItRisesAndHidesWithIt) {
    Frontend_Fixture f;
    f.prefs().write_int("Hint_Seen", 1);  // no hint holding the first serve
    ASSERT_TRUE(f.open(2));
    Object* ball = f.object("Ball");
    Object* shadow = f.object("Ball_Shadow");
    Object* disc = f.object("Ball_Shadow/Disc");
    Ground_Shadow* gs = f.get<Ground_Shadow>("Ball_Shadow");
    ASSERT_TRUE(ball && shadow && disc && gs);
    const Vec3 full = disc->local_scale();
    // The intro: the ball is put away, and so is its shadow.
    ASSERT_FALSE(ball->active());
    EXPECT_FALSE(disc->active());
    f.run_for(6.0);
    ASSERT_TRUE(ball->active()) << "the first serve brings the ball out";

    struct Case {
        float height;  // metres above the ground
        float scale;   // of the full size
    };
    const Case cases[] = {{gs->Ground_Y, 1.0f},
                          {gs->Ground_Y + gs->Fade_Height * 0.5f, (1.0f + gs->Min_Scale) * 0.5f},
                          {gs->Ground_Y + gs->Fade_Height, gs->Min_Scale},
                          {gs->Ground_Y + 3.0f * gs->Fade_Height, gs->Min_Scale}};
    Rigid_Body* body = ball->get<Rigid_Body>();
    body->set_kinematic(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        body->teleport(Vec3(2.5f, c.height, -4.0f));
        f.step(3);
        EXPECT_TRUE(disc->active());
        EXPECT_NEAR(shadow->position().x, 2.5f, 1e-3f);
        EXPECT_NEAR(shadow->position().y, gs->Ground_Y, 1e-4f);
        EXPECT_NEAR(shadow->position().z, -4.0f, 1e-3f);
        EXPECT_NEAR(disc->local_scale().x, full.x * c.scale, 1e-4f);
        EXPECT_NEAR(disc->local_scale().z, full.z * c.scale, 1e-4f);
    }
    ball->set_active(false);
    f.step();
    EXPECT_FALSE(disc->active());
}

}  // namespace
}  // namespace deuce
