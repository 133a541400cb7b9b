// Cam_Position eases its yaw toward 1.3 degrees per unit of the racket's local z; Racket_Follower
// copies the racket's world position and leaves its own rotation alone.
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "platform/object.h"
#include "rally/cam_position.h"
#include "rally/racket_follower.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

// Each test gets a fresh fixture and so a newly loaded scene; positions, yaw and speed changed in
// one test do not reach the next. The pointers refer to objects found in the engine's scene and
// are not owned here.
class Followers : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_components(engine.registry());
        ASSERT_TRUE(engine.load("rally_followers.xml"));
        racket = engine.scene().find("Racket");
        pivot = engine.scene().find("Cam_Pivot");
        cam = engine.find<Cam_Position>("Cam_Pivot");
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers unchecked.
        ASSERT_NE(racket, nullptr);
        ASSERT_NE(cam, nullptr);
    }
    Test_Engine engine;
    Object* racket = nullptr;
    Object* pivot = nullptr;
    Cam_Position* cam = nullptr;
};

TEST_F(Followers, CameraCoversItsShareOfTheRemainingTurnEachFrame) {
    racket->set_local_position(Vec3(0.0f, 1.0f, 10.0f));  // target 13 degrees
    engine.step();
    // Speed 6 at 1/60 s covers a tenth of the difference per frame.
    EXPECT_NEAR(cam->Target_Z, 13.0f, 1e-4f);
    EXPECT_NEAR(pivot->euler().y, 1.3f, 1e-3f);
    engine.step();
    // After the first frame 13 - 1.3 = 11.7 degrees remain, and a tenth of that brings the yaw to
    // 2.47.
    EXPECT_NEAR(pivot->euler().y, 1.3f + 11.7f * 0.1f, 1e-3f);
}

TEST_F(Followers, CameraJumpsWhenTheRateCoversTheWholeFrame) {
    racket->set_local_position(Vec3(0.0f, 1.0f, 10.0f));
    // Speed 60 at 1/60 s gives a share of exactly 1, and 600 gives 10. The share has to stop at 1,
    // or the second case would swing to 130 degrees.
    for (const float speed : {60.0f, 600.0f}) {
        // Back to zero, so the second speed has the full turn to make again.
        pivot->set_euler(Vec3(0.0f));
        cam->Speed = speed;
        engine.step();
        EXPECT_NEAR(pivot->euler().y, 13.0f, 1e-3f) << "speed " << speed;
    }
}

TEST_F(Followers, CameraTurnsAlongTheShorterArc) {
    struct Case {
        float start_yaw;
        float target;
        float after_one_frame;
    };
    // One frame covers a tenth of the shorter arc: from 350 to 20 is 30 degrees, so the yaw moves
    // 3, to 353.
    const Case cases[] = {
        {355.0f, -5.0f, 355.0f},  // the same heading: no turn
        {350.0f, 20.0f, 353.0f},  // up through 360, not down through 180
        {10.0f, -20.0f, 7.0f},    // down through 0
    };
    for (const Case& c : cases) {
        pivot->set_euler(Vec3(0.0f, c.start_yaw, 0.0f));
        // Dividing by 1.3 undoes the camera's factor: a target of 20 needs a local z of about
        // 15.38.
        racket->set_local_position(Vec3(0.0f, 1.0f, c.target / 1.3f));
        engine.step();
        // Comparing by angle difference lets equal headings match however they are written, such
        // as 353 and -7.
        EXPECT_NEAR(delta_angle(pivot->euler().y, c.after_one_frame), 0.0f, 1e-3f)
            << "from " << c.start_yaw << " toward " << c.target << " got " << pivot->euler().y;
    }
}

TEST_F(Followers, CameraKeepsItsPitchAndRoll) {
    pivot->set_euler(Vec3(12.0f, 0.0f, 0.0f));
    // Gives the yaw a 13 degree target, so pitch and roll are checked while the camera is really
    // turning.
    racket->set_local_position(Vec3(0.0f, 1.0f, 10.0f));
    engine.step();
    EXPECT_NEAR(pivot->euler().x, 12.0f, 1e-3f);
    EXPECT_NEAR(delta_angle(pivot->euler().z, 0.0f), 0.0f, 1e-3f);
}

TEST_F(Followers, FollowerTakesTheRacketsWorldPositionAndKeepsItsRotation) {
    racket->set_position(Vec3(2.5f, 1.0f, -9.0f));
    engine.step();
    Object* follower = engine.scene().find("Follower");
    const Vec3 p = follower->position();
    EXPECT_NEAR(p.x, 2.5f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, -9.0f, 1e-4f);
    // The test never sets this yaw; 30 degrees is what the follower has from the loaded scene.
    EXPECT_NEAR(follower->euler().y, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace deuce
