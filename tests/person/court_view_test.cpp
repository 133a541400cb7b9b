// The person reads the court off the screen: from the four corners of the singles lines as the
// match camera draws them it places points on the court and above it, in both orientations and
// wherever the camera rig has turned.
#include "person/court_view.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/object.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

TEST(Court_View, PointsOnAndAboveTheCourtComeBackFromTheDrawnCorners) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    f.run_for(7.0);  // the play camera in place
    Object& eye = f.object("Main Camera");
    const Camera& cam = *eye.get<Camera>();
    const Vec3 points[] = {{0.0f, 0.0f, -11.0f}, {3.5f, 0.0f, -6.0f}, {-2.0f, 1.1f, -12.5f},
                           {1.0f, 2.4f, 0.5f},   {-3.0f, 0.4f, 9.0f}, {0.5f, 0.9f, 11.5f}};
    struct Case {
        Vec2 screen;
        float turn;  // degrees the rig has turned to follow the racket
    };
    for (const Case c : {Case{{1280, 720}, 0.0f}, Case{{720, 1280}, 0.0f}, Case{{1280, 720}, 5.0f}}) {
        const Vec3 euler = eye.euler();
        eye.set_euler(Vec3(euler.x, euler.y + c.turn, euler.z));
        std::array<glm::vec2, 4> corners{};
        const Vec3 world[4] = {
            {-4.115f, 0, -11.885f}, {4.115f, 0, -11.885f}, {4.115f, 0, 11.885f}, {-4.115f, 0, 11.885f}};
        for (int i = 0; i < 4; ++i)
            corners[static_cast<std::size_t>(i)] = Vec2(cam.world_to_screen(world[i], c.screen));
        Court_View view;
        ASSERT_TRUE(view.read(corners, c.screen)) << c.screen.x << "x" << c.screen.y;
        for (const Vec3& p : points) {
            const Vec2 drawn(cam.world_to_screen(p, c.screen));
            const Vec2 shadow(cam.world_to_screen(Vec3(p.x, 0.0f, p.z), c.screen));
            EXPECT_LT(glm::length(view.to_screen(p) - drawn), 0.5f) << p.x << " " << p.y << " " << p.z;
            glm::vec3 ground;
            ASSERT_TRUE(view.on_plane(shadow, 0.0f, ground));
            EXPECT_NEAR(ground.x, p.x, 0.02f);
            EXPECT_NEAR(ground.z, p.z, 0.02f);
            EXPECT_NEAR(view.height_over(drawn, ground), p.y, 0.02f) << p.x << " " << p.y << " " << p.z;
        }
        eye.set_euler(euler);
    }
}

TEST(Court_View, CornersThatMakeNoPictureAreRefused) {
    Court_View view;
    std::array<glm::vec2, 4> same{};
    same.fill(glm::vec2(100.0f, 100.0f));
    EXPECT_FALSE(view.read(same, glm::vec2(1280, 720)));
    EXPECT_FALSE(view.valid());
}

}  // namespace
}  // namespace deuce
