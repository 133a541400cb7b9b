// The camera's least horizontal angle: wide screens keep the authored vertical angle, narrow ones
// widen it so the view across never shrinks below the least; drawing and the pointer ray agree.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

TEST(Camera_Fov, NarrowScreensWidenTheViewToKeepTheLeastAngleAcross) {
    Test_Engine t;
    t.load_empty();
    Object* eye = t.scene().create_object("Eye");
    Camera* camera = t.scene().add_component<Camera>(*eye);
    t.scene().finish_creation(*eye);
    camera->field_of_view = 50.0f;

    struct Case {
        Vec2 screen;
        float least;     // min_horizontal_fov
        float vertical;  // the angle used
    };
    const float portrait_vertical = 2.0f * glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 1280.0f / 720.0f));
    const Case cases[] = {
        {{1280, 720}, 0.0f, 50.0f},               // none asked
        {{1280, 720}, 60.0f, 50.0f},              // 79 degrees across already
        {{1024, 768}, 60.0f, 50.0f},              // 64 across
        {{720, 1280}, 0.0f, 50.0f},               // none asked: 29 across
        {{720, 1280}, 60.0f, portrait_vertical},  // widened to 60 across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " least " << c.least);
        camera->min_horizontal_fov = c.least;
        EXPECT_NEAR(camera->vertical_fov(c.screen.x / c.screen.y), c.vertical, 1e-3f);
        // A point straight ahead 10 m away and half the vertical angle up lands on the top edge.
        const float up = 10.0f * std::tan(glm::radians(c.vertical * 0.5f));
        EXPECT_NEAR(camera->world_to_screen(Vec3(0.0f, up, 10.0f), c.screen).y, c.screen.y, 0.05f);
    }

    // Upright, a point 30 degrees to the right is on the right edge, and the pointer's ray through
    // that edge goes back to it: what is drawn is what the finger reaches.
    camera->min_horizontal_fov = 60.0f;
    const Vec2 portrait(720, 1280);
    const Vec3 right = Vec3(10.0f * std::tan(glm::radians(30.0f)), 0.0f, 10.0f);
    EXPECT_NEAR(camera->world_to_screen(right, portrait).x, portrait.x, 0.05f);
    const Ray ray = camera->screen_ray(Vec2(portrait.x, portrait.y * 0.5f), portrait);
    EXPECT_NEAR(glm::degrees(std::atan2(ray.direction.x, ray.direction.z)), 30.0f, 1e-2f);
}

// An orthographic camera sized on the shorter side measures a pointer's move in the same units
// whichever way the screen is held; sized on the height, an upright screen shrinks them.
TEST(Camera_Orthographic, SizedOnTheShorterSideKeepsUnitsPerPixelWhenTheScreenTurns) {
    Test_Engine t;
    t.load_empty();
    Object* eye = t.scene().create_object("Eye");
    Camera* camera = t.scene().add_component<Camera>(*eye);
    t.scene().finish_creation(*eye);
    camera->orthographic = true;
    camera->orthographic_size = 10.0f;
    auto units_per_100px = [&](const Vec2& screen) {
        const Vec2 middle = screen * 0.5f;
        return camera->screen_to_world(middle + Vec2(100.0f, 0.0f), 0.0f, screen).x -
               camera->screen_to_world(middle, 0.0f, screen).x;
    };
    const Vec2 landscape(1280, 720);
    const Vec2 portrait(720, 1280);
    EXPECT_NEAR(units_per_100px(landscape), 100.0f * 10.0f / 360.0f, 1e-3f);
    EXPECT_NEAR(units_per_100px(portrait), 100.0f * 10.0f / 640.0f, 1e-3f);  // half the height is 10
    camera->size_on_shorter_side = true;
    EXPECT_NEAR(units_per_100px(landscape), 100.0f * 10.0f / 360.0f, 1e-3f);
    EXPECT_NEAR(units_per_100px(portrait), 100.0f * 10.0f / 360.0f, 1e-3f);  // half the width is 10
}

}  // namespace
}  // namespace deuce
