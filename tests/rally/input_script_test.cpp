// Input_Script: the pointer drives the racket over the court inside its rectangle at a capped speed per axis, tilts
// it with its offset from the centre line, and measures sideways flicks.
#include "rally/input_script.h"

#include <gtest/gtest.h>

#include "app/game_components.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

// The fixture's top-down camera: 36 px a metre, the origin at the centre of the 1280x720 screen.
Vec2 screen_of(float x, float z) { return Vec2(640.0f + 36.0f * x, 360.0f + 36.0f * z); }

class Racket_Control : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_components(engine.registry());
        ASSERT_TRUE(engine.load(test_data("scenes/rally_input.xml")));
        is = engine.find<Input_Script>("Main Camera");
        racket = engine.scene().find("Racket");
        ASSERT_NE(is, nullptr);
        engine.step();  // first start: the racket goes home
    }
    Input& input() { return engine.engine().input(); }
    void press(const Vec2& p) { input().inject_pointer(Pointer_Event_Kind::Down, p); }
    void move(const Vec2& p) { input().inject_pointer(Pointer_Event_Kind::Move, p); }
    void lift(const Vec2& p) { input().inject_pointer(Pointer_Event_Kind::Up, p); }
    // Where the racket's pointer ray meets the input surface for a screen point.
    Vec3 surface_point(const Vec2& p) {
        const Camera* cam = engine.find<Camera>("Main Camera");
        const Ray ray = cam->screen_ray(p, engine.engine().screen_size());
        Raycast_Hit hit;
        EXPECT_TRUE(engine.engine().physics().raycast(ray.origin, ray.direction, hit));
        return hit.point;
    }
    // Holds the finger at a court point for enough frames to settle the racket there.
    void drag_to(float x, float z, int frames = 240) {
        if (!input().raw_held())
            press(screen_of(x, z));
        else
            move(screen_of(x, z));
        engine.step(frames);
    }
    Test_Engine engine;
    Input_Script* is = nullptr;
    Object* racket = nullptr;
};

TEST_F(Racket_Control, StartsAtHomeTurnedSideways) {
    const Vec3 p = racket->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, -10.0f, 1e-4f);
    EXPECT_NEAR(racket->euler().y, 270.0f, 1e-3f);
}

TEST_F(Racket_Control, FollowsTheFingerInsideTheRectangleAndStopsAtItsEdges) {
    struct Case {
        float x, z;            // where the finger is
        float want_x, want_z;  // where the racket settles
    };
    const Case cases[] = {
        {2.0f, -8.0f, 2.0f, -8.0f},      // inside
        {-7.0f, -8.0f, -5.0f, -8.0f},    // beyond the left edge: x stops, z follows
        {8.0f, -6.0f, 5.0f, -6.0f},      // beyond the right edge
        {3.0f, -2.0f, 3.0f, -4.0f},      // beyond the far edge
        {-1.0f, -15.0f, -1.0f, -12.0f},  // beyond the near edge
    };
    for (const Case& c : cases) {
        drag_to(c.x, c.z);
        const Vec3 p = racket->position();
        EXPECT_NEAR(p.x, c.want_x, 1e-3f) << "finger at " << c.x << ", " << c.z;
        EXPECT_NEAR(p.z, c.want_z, 1e-3f) << "finger at " << c.x << ", " << c.z;
        EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    }
}

TEST_F(Racket_Control, AnInputExactlyOnABoundLeavesThatAxisWhereItWas) {
    drag_to(2.0f, -8.0f);
    // Put the corners exactly where the next ray will hit, on x and then on z.
    const Vec2 finger = screen_of(-3.0f, -6.0f);
    const Vec3 hit = surface_point(finger);
    Object* up_left = engine.scene().find("Limit_Up_Left");
    up_left->set_position(Vec3(hit.x, 0.0f, -4.0f));
    move(finger);
    engine.step(240);
    EXPECT_NEAR(racket->position().x, 2.0f, 1e-4f);   // x equal to L: kept
    EXPECT_NEAR(racket->position().z, hit.z, 1e-3f);  // z inside: followed
    up_left->set_position(Vec3(-5.0f, 0.0f, -4.0f));
    drag_to(1.0f, -7.0f);
    const Vec2 finger2 = screen_of(-2.0f, -9.0f);
    const Vec3 hit2 = surface_point(finger2);
    engine.scene().find("Limit_Down_Right")->set_position(Vec3(5.0f, 0.0f, hit2.z));
    move(finger2);
    engine.step(240);
    EXPECT_NEAR(racket->position().x, hit2.x, 1e-3f);  // x inside: followed
    EXPECT_NEAR(racket->position().z, -7.0f, 1e-3f);   // z equal to D: kept
}

TEST_F(Racket_Control, EachAxisMovesAtMostMoveSpeedPerSecond) {
    press(screen_of(4.0f, -6.0f));
    engine.step();
    // 6 m/s at 1/60 s: a tenth of a metre on each axis, so the diagonal step is longer.
    EXPECT_NEAR(racket->position().x, 1.1f, 1e-4f);
    EXPECT_NEAR(racket->position().z, -9.9f, 1e-4f);
    lift(screen_of(4.0f, -6.0f));
    engine.step(120);
    // It finishes the move after the finger is lifted.
    EXPECT_NEAR(racket->position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(racket->position().z, -6.0f, 1e-3f);
}

TEST_F(Racket_Control, AHiddenOrMissedSurfaceKeepsTheLastInput) {
    drag_to(2.0f, -8.0f);
    // The cover (another tag) lies between the camera and the surface here.
    move(screen_of(15.0f, 8.0f));
    engine.step(120);
    EXPECT_NEAR(racket->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(racket->position().z, -8.0f, 1e-3f);
    // No surface at all.
    engine.scene().find("Input_Surface")->set_active(false);
    move(screen_of(-2.0f, -6.0f));
    engine.step(120);
    EXPECT_NEAR(racket->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(racket->position().z, -8.0f, 1e-3f);
}

TEST_F(Racket_Control, TiltLeansTowardTheCentreLineAtSpeedRotation) {
    drag_to(-3.5f, -8.0f);
    // Left of the centre (x 0.5) with Angle 3: target +12 degrees, reached by now.
    EXPECT_NEAR(racket->euler().x, 12.0f, 1e-2f);
    EXPECT_NEAR(racket->euler().y, 270.0f, 1e-2f);
    // Now the centre line lies to its right: the target is -12; 30 degrees a second for half a second covers 15.
    engine.scene().find("Center")->set_position(Vec3(-7.5f, 0.0f, 0.0f));
    engine.step(30);
    EXPECT_NEAR(delta_angle(0.0f, racket->euler().x), -3.0f, 0.1f);
    engine.step(60);
    EXPECT_NEAR(delta_angle(0.0f, racket->euler().x), -12.0f, 1e-2f);
}

TEST_F(Racket_Control, ResetPutsTheRacketHomeUntilTheNextAcceptedHit) {
    drag_to(2.0f, -8.0f);
    move(screen_of(15.0f, 8.0f));  // over the cover: no accepted hit
    engine.step();
    is->Reset_Racket();
    engine.step(30);
    EXPECT_NEAR(racket->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(racket->position().z, -10.0f, 1e-4f);
    EXPECT_NEAR(racket->euler().y, 270.0f, 1e-3f);
    move(screen_of(3.0f, -10.0f));
    engine.step();
    EXPECT_NEAR(racket->position().x, 1.1f, 1e-4f);
}

TEST_F(Racket_Control, WhileDisabledTheRacketStands) {
    press(screen_of(4.0f, -6.0f));
    engine.step();
    is->set_enabled(false);
    const Vec3 before = racket->position();
    engine.step(60);
    EXPECT_EQ(racket->position(), before);
}

TEST_F(Racket_Control, AQuickSidewaysDragIsAFlickAndASlowOneIsNot) {
    struct Case {
        float pixels_per_frame;  // the UI camera has 72 px a unit; the follower keeps 15 units/s
        bool flick;
    };
    const Case cases[] = {{10.0f, false}, {-17.0f, false}, {20.0f, true}, {-30.0f, true}};
    for (const Case& c : cases) {
        Vec2 p(640.0f, 200.0f);
        press(p);
        engine.step();
        EXPECT_TRUE(is->IsHorizontal);
        EXPECT_EQ(is->Horizontal_Distance, 0.0f);
        for (int i = 0; i < 3; ++i) {
            p.x += c.pixels_per_frame;
            move(p);
            engine.step();
        }
        if (c.flick) {
            // Lag after three frames: 3 * (speed - 15) / 60 units, times Swipe_Intensity 30.
            const float speed = std::fabs(c.pixels_per_frame) * 60.0f / 72.0f;
            const float want = 30.0f * 3.0f * (speed - 15.0f) / 60.0f * (c.pixels_per_frame > 0 ? 1.0f : -1.0f);
            EXPECT_NEAR(is->Horizontal_Distance, want, 1e-2f) << c.pixels_per_frame << " px a frame";
        } else {
            EXPECT_NEAR(is->Horizontal_Distance, 0.0f, 1e-5f) << c.pixels_per_frame << " px a frame";
        }
        lift(p);
        engine.step();
        EXPECT_FALSE(is->IsHorizontal);
        EXPECT_EQ(is->Horizontal_Distance, 0.0f);
    }
}

TEST_F(Racket_Control, ATapWithinOneFrameLeavesTheFlickIdle) {
    press(screen_of(0.0f, -8.0f));
    lift(screen_of(0.0f, -8.0f));
    engine.step();
    EXPECT_FALSE(is->IsHorizontal);
    EXPECT_EQ(is->Horizontal_Distance, 0.0f);
}

TEST_F(Racket_Control, ALiveFlickWithoutAFingerKeepsItsValue) {
    Vec2 p(640.0f, 200.0f);
    press(p);
    engine.step();
    p.x += 40.0f;
    move(p);
    engine.step();
    const float h = is->Horizontal_Distance;
    EXPECT_GT(h, 4.0f);
    lift(p);
    engine.step();
    is->Start_Horizontal_Value();
    engine.step(10);
    EXPECT_TRUE(is->IsHorizontal);
    EXPECT_EQ(is->Horizontal_Distance, 0.0f);  // the follower was put on the finger
    is->Reset_Horizontal_Value();
    EXPECT_FALSE(is->IsHorizontal);
}

TEST_F(Racket_Control, FlickPicksTheAimNodeByItsBounds) {
    struct Case {
        float h;
        float yaw;
    };
    const Case cases[] = {
        {-9.0f, 340.0f},  {-4.0f, 340.0f},                 // strong left, -4 included
        {-3.99f, 350.0f}, {-0.11f, 350.0f},                // light left
        {-0.1f, 0.0f},    {0.0f, 0.0f},     {0.1f, 0.0f},  // straight ahead, both bounds included
        {0.11f, 8.0f},    {4.0f, 8.0f},                    // light right, 4 included
        {4.01f, 21.0f},   {12.0f, 21.0f},                  // strong right
    };
    Object* direction = engine.scene().find("Direction");
    for (const Case& c : cases) {
        is->Horizontal_Distance = c.h;
        is->Check_Force_Direction();
        EXPECT_NEAR(delta_angle(direction->euler().y, c.yaw), 0.0f, 1e-3f) << "h " << c.h;
        EXPECT_NEAR(direction->euler().x, 5.0f, 1e-3f) << "h " << c.h;  // pitch kept
    }
}

}  // namespace
}  // namespace deuce
