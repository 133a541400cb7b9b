// The match seen on screens of every shape through the real scene's camera: held upright, a phone
// sees the whole court filling its width, and the ball at the far baseline is still a dot to follow;
// a wide screen keeps the landscape view it always had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "match/game_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr float half_width = 5.485f;  // doubles sidelines, metres from the centre line
constexpr float baseline = 11.885f;   // metres from the net

// Pixels across of the ball's drawn mesh where it stands, on the engine's screen.
float ball_pixels(Match_Fixture& f, const Camera& camera) {
    const Vec2 screen = f.engine().screen_size();
    const Object& mesh = f.object("Ball/Mesh");
    const float distance = glm::dot(mesh.position() - camera.eye(), camera.view_forward());
    const float focal = screen.y * 0.5f / std::tan(glm::radians(camera.vertical_fov(screen.x / screen.y)) * 0.5f);
    return mesh.local_scale().x * focal / distance / f.engine().pixel_ratio();
}

TEST(Match_Camera, HeldUprightTheCourtFillsTheWidthAndTheFarBallShows) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    f.run_for(7.0);  // past the opening card: the camera is on its play mount
    Object& eye = f.object("Main Camera");
    const Camera* camera = eye.get<Camera>();
    ASSERT_NE(camera, nullptr);

    struct Case {
        Vec2 screen;
        float ratio;  // screen pixels a CSS pixel
    };
    const Case upright[] = {{{390, 844}, 1.0f}, {{360, 640}, 1.0f}, {{780, 1688}, 2.0f}};
    for (const Case& c : upright) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " at " << c.ratio);
        f.engine().set_screen_size(c.screen);
        f.engine().set_pixel_ratio(c.ratio);
        const Vec3 near_left = camera->world_to_screen(Vec3(-half_width, 0.0f, -baseline), c.screen);
        const Vec3 near_right = camera->world_to_screen(Vec3(half_width, 0.0f, -baseline), c.screen);
        for (const float z : {-baseline, baseline})
            for (const float x : {-half_width, half_width}) {
                const Vec3 p = camera->world_to_screen(Vec3(x, 0.0f, z), c.screen);
                EXPECT_TRUE(p.x >= 0.0f && p.x <= c.screen.x && p.y >= 0.0f && p.y <= c.screen.y)
                    << "the corner " << x << ", " << z << " is off screen at " << p.x << ", " << p.y;
            }
        EXPECT_GT((near_right.x - near_left.x) / c.screen.x, 0.85f) << "the near baseline spans too little";
        // The far half is no longer a strip in the middle third.
        const Vec3 far_left = camera->world_to_screen(Vec3(-half_width, 0.0f, baseline), c.screen);
        const Vec3 far_right = camera->world_to_screen(Vec3(half_width, 0.0f, baseline), c.screen);
        EXPECT_GT((far_right.x - far_left.x) / c.screen.x, 0.5f) << "the far baseline spans too little";
        // The far baseline clears the scoreboard's band at the top.
        EXPECT_LT(camera->world_to_screen(Vec3(0.0f, 0.0f, baseline), c.screen).y, c.screen.y * 0.85f);
        // What the finger points at is what is drawn there.
        const Ray ray = camera->screen_ray(Vec2(near_right.x, near_right.y), c.screen);
        const float along = (0.0f - ray.origin.y) / ray.direction.y;
        const Vec3 hit = ray.origin + ray.direction * along;
        EXPECT_NEAR(hit.x, half_width, 0.02f);
        EXPECT_NEAR(hit.z, -baseline, 0.02f);
        // The ball at the far baseline: at least 4 CSS pixels across.
        f.ball().set_position(Vec3(0.0f, 1.0f, baseline));
        f.step();
        EXPECT_GE(ball_pixels(f, *camera), 4.0f - 1e-3f);
    }

    // A wide screen: the camera draws from its mount, and a ball near the player keeps its size.
    f.engine().set_screen_size(Vec2(1280, 720));
    f.engine().set_pixel_ratio(1.0f);
    const Vec3 from = camera->eye();
    EXPECT_FLOAT_EQ(from.x, eye.position().x);
    EXPECT_FLOAT_EQ(from.y, eye.position().y);
    EXPECT_FLOAT_EQ(from.z, eye.position().z);
    f.ball().set_position(Vec3(0.0f, 1.0f, -baseline));
    f.step();
    EXPECT_FLOAT_EQ(f.object("Ball/Mesh").local_scale().x, 0.13f);
}

}  // namespace
}  // namespace deuce
