// The racket follows the finger through the real match scene's pointer path, in landscape and
// portrait, with the play camera turning as it does. A finger put on the racket or the court keeps
// the head under it wherever it is inside the racket's rectangle. A thumb put down low, below the
// rectangle's near edge, plays the whole reach: for that drag the lower part of the screen, up to
// where the far edge shows, is spread over the reach, the head straight above the finger (the less
// the higher the finger), and no height of it is dead.
#include <gtest/gtest.h>

#include <cmath>

#include "match/game_manager.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "rally/input_script.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr const char* head_path = "Court/Rackets/Racket_Player/Strike_Volume/Head";

class Racket_Under_Finger : public ::testing::TestWithParam<Vec2> {
protected:
    void SetUp() override {
        f.engine().set_screen_size(GetParam());
        ASSERT_TRUE(f.load_with_server(Service_Player::Player));
        ASSERT_TRUE(f.wait_for_serve());
        // The ball put away so that no sweep strikes it; the racket's strike volume stays on, as in play.
        f.ball().set_active(false);
        ASSERT_TRUE(f.gm().BC_Player->live());
    }
    Vec2 screen() { return f.engine().screen_size(); }
    const Camera& cam() { return *f.input().Cam; }
    Vec2 on_screen(const Vec3& world) { return Vec2(cam().world_to_screen(world, screen())); }
    Vec2 head_on_screen() { return on_screen(f.object(head_path).position()); }
    Input& input() { return f.engine().input(); }
    // Holds the finger at this point long enough for the racket and the camera to settle.
    void hold(const Vec2& finger) {
        input().inject_pointer(down_ ? Pointer_Event_Kind::Move : Pointer_Event_Kind::Down, finger);
        down_ = true;
        f.run_for(2.0);
    }
    float near_limit() { return f.input().Limit_Down_Right->position().z; }
    float far_limit() { return f.input().Limit_Up_Left->position().z; }
    Match_Fixture f;
    bool down_ = false;
};

TEST_P(Racket_Under_Finger, AThumbPutDownLowMovesTheRacketAtEveryHeightWithTheHeadAboveIt) {
    const float tolerance = 0.03f * screen().y;
    float last_z = -1e9f;
    int steps = 0;
    for (float share = 0.01f; share < 0.46f; share += 0.03f, ++steps) {
        const Vec2 finger(screen().x * 0.5f, screen().y * share);
        hold(finger);
        const float z = f.input().Racket->position().z;
        const Vec2 head = head_on_screen();
        SCOPED_TRACE(testing::Message() << "finger at " << share << " of the height: racket z " << z << ", head at ("
                                        << head.x << ", " << head.y << ")");
        EXPECT_GT(z, last_z + 0.05f) << "a dead band: the finger rose and the racket stayed";
        EXPECT_NEAR(head.x, finger.x, tolerance) << "the head straight above the finger";
        EXPECT_GE(head.y, finger.y - tolerance);
        last_z = z;
    }
    // The bottom edge holds the racket at the near edge of its reach, the top of the band at the far one.
    hold(Vec2(screen().x * 0.5f, 1.0f));
    EXPECT_NEAR(f.input().Racket->position().z, near_limit(), 0.25f);
    hold(Vec2(screen().x * 0.5f, screen().y * 0.5f));
    EXPECT_NEAR(f.input().Racket->position().z, far_limit(), 1e-3f);
    EXPECT_GE(steps, 14);
}

TEST_P(Racket_Under_Finger, AFingerWhereTheHandShowsItPutsTheHeadOnThatPointOfTheRectangle) {
    const float head_height = f.object(head_path).position().y;
    const float left = f.input().Limit_Up_Left->position().x;
    const float right = f.input().Limit_Down_Right->position().x;
    const float tolerance = 0.03f * screen().y;
    int tried = 0;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const float x = left + (right - left) * (0.1f + 0.2f * static_cast<float>(i));
            const float z = near_limit() + (far_limit() - near_limit()) * (0.1f + 0.2f * static_cast<float>(j));
            const Vec3 point(x, head_height, z);
            const Vec2 finger = f.input().finger_for(point);
            if (finger.x < 0.02f * screen().x || finger.x > 0.98f * screen().x) continue;  // off a narrow screen
            // The camera turns with the racket: the finger goes where a teaching hand shows it, frame
            // by frame, as the view turns.
            for (int frame = 0; frame < 180; ++frame) {
                input().inject_pointer(down_ ? Pointer_Event_Kind::Move : Pointer_Event_Kind::Down,
                                       f.input().finger_for(point));
                down_ = true;
                f.step();
            }
            ++tried;
            EXPECT_LE(glm::length(head_on_screen() - on_screen(point)), tolerance)
                << "court point (" << x << ", " << z << "): finger at (" << finger.x << ", " << finger.y << ")";
        }
    }
    EXPECT_GE(tried, 15) << "most of the rectangle should be reachable on screen";
}

TEST_P(Racket_Under_Finger, AThumbPutWhereItHoldsTheRestingRacketDoesNotMoveIt) {
    f.run_for(1.0);  // at rest at home, the camera settled behind it
    const Vec3 before = f.input().Racket->position();
    const Vec2 thumb = f.input().finger_for(f.object(head_path).position());
    EXPECT_LT(thumb.y, head_on_screen().y) << "below the head, where a thumb rests";
    input().inject_pointer(Pointer_Event_Kind::Down, thumb);
    float moved = 0.0f;
    for (int i = 0; i < 60; ++i) {
        f.step();
        moved = std::max(moved, glm::length(f.input().Racket->position() - before));
    }
    input().inject_pointer(Pointer_Event_Kind::Up, thumb);
    f.step();
    EXPECT_LT(moved, 0.05f) << "the racket jumped by " << moved << " m under the thumb";
}

TEST_P(Racket_Under_Finger, AFingerPutOnTheCourtKeepsTheHeadUnderItAcrossTheRectangle) {
    const float head_height = f.object(head_path).position().y;
    const Object& up_left = *f.input().Limit_Up_Left;
    const Object& down_right = *f.input().Limit_Down_Right;
    const float left = up_left.position().x;
    const float right = down_right.position().x;
    const float far = up_left.position().z;
    const float near = down_right.position().z;
    const float tolerance = 0.03f * screen().y;
    int tried = 0;
    bool pressed = false;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            // Inside the rectangle with a margin, as seen from the camera where it now stands.
            const float x = left + (right - left) * (0.1f + 0.2f * static_cast<float>(i));
            const float z = near + (far - near) * (0.1f + 0.2f * static_cast<float>(j));
            const Vec2 finger = on_screen(Vec3(x, head_height, z));
            if (finger.x < 0.02f * screen().x || finger.x > 0.98f * screen().x || finger.y < 0.02f * screen().y ||
                finger.y > 0.85f * screen().y)
                continue;  // off screen on a narrow screen, or up among the controls
            input().inject_pointer(pressed ? Pointer_Event_Kind::Move : Pointer_Event_Kind::Down, finger);
            pressed = true;
            f.run_for(3.0);
            // Where the finger now points, with the camera turned to follow the racket: only a finger
            // over the rectangle can have the racket under it.
            const Ray ray = cam().screen_ray(finger, screen());
            const float t = (head_height - ray.origin.y) / ray.direction.y;
            const Vec3 under = ray.origin + ray.direction * t;
            if (under.x <= left || under.x >= right || under.z <= near || under.z >= far) continue;
            ++tried;
            const Vec2 head = head_on_screen();
            EXPECT_LE(glm::length(head - finger), tolerance)
                << "finger at (" << finger.x << ", " << finger.y << ") for court point (" << x << ", " << z
                << "): head at (" << head.x << ", " << head.y << ")";
        }
    }
    input().inject_pointer(Pointer_Event_Kind::Up, Vec2(0.0f));
    f.step();
    EXPECT_GE(tried, 15) << "most of the rectangle should be on screen";
}

TEST_P(Racket_Under_Finger, APressOnTheRestingRacketDoesNotMoveIt) {
    f.run_for(1.0);  // at rest at home, the camera settled behind it
    const Vec3 before = f.input().Racket->position();
    const Vec2 head = head_on_screen();
    input().inject_pointer(Pointer_Event_Kind::Down, head);
    float moved = 0.0f;
    for (int i = 0; i < 60; ++i) {
        f.step();
        moved = std::max(moved, glm::length(f.input().Racket->position() - before));
    }
    input().inject_pointer(Pointer_Event_Kind::Up, head);
    f.step();
    EXPECT_LT(moved, 0.02f) << "the racket jumped by " << moved << " m under a press on its head";
}

INSTANTIATE_TEST_SUITE_P(Screens, Racket_Under_Finger, ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(720.0f, 1280.0f)),
                         [](const ::testing::TestParamInfo<Vec2>& p) {
                             return p.param.x > p.param.y ? "landscape" : "portrait";
                         });

}  // namespace
}  // namespace deuce
