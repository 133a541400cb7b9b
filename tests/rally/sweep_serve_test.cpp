// The serve as a person makes it: a finger on the racket sweeps it into the bouncing ball, unhurried
// or quickly, whenever in the bounce it happens to arrive. Such a serve goes into the box across the centre line
// or, struck too low, into the net, which is a fault as in tennis: never a point lost at once.
#include <gtest/gtest.h>

#include "match/match_controller.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/object.h"
#include "rally/input_script.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr const char* head_path = "Court/Rackets/Racket_Player/Strike_Volume/Head";

struct Serve_Outcome {
    bool struck = false;
    bool returned = false;  // the opponent struck it back
    bool fault = false;
    bool point_lost = false;
};

// Presses where the finger holds the racket as it rests (below its head, low on the screen), waits
// `wait` seconds of the bounce, then sweeps sideways toward the ball and past it at `speed` pixels a
// second, and watches the next four seconds.
Serve_Outcome sweep_serve(Match_Fixture& f, double wait, float speed) {
    Serve_Outcome out;
    const Vec2 screen = f.engine().screen_size();
    const Camera& cam = *f.input().Cam;
    auto on_screen = [&](const Vec3& w) { return Vec2(cam.world_to_screen(w, screen)); };
    Vec2 finger = f.input().finger_for(f.object(head_path).position());
    Input& input = f.engine().input();
    input.inject_pointer(Pointer_Event_Kind::Down, finger);
    f.step();
    f.run_for(wait);
    const float ball_x = on_screen(f.ball().position()).x;
    const float dir = ball_x > finger.x ? 1.0f : -1.0f;
    const float end = ball_x + dir * 200.0f;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        if ((end - finger.x) * dir > 0.0f) {
            finger.x += dir * speed / 60.0f;
            input.inject_pointer(Pointer_Event_Kind::Move, finger);
        }
        f.step();
        out.struck = out.struck || f.controller().state().lastHit == Last_Hit::Player;
        out.returned = out.returned || (out.struck && f.controller().state().lastHit == Last_Hit::AI);
    }
    input.inject_pointer(Pointer_Event_Kind::Up, finger);
    f.step();
    out.fault = f.logged("fault on the player's serve");
    out.point_lost = f.logged("point to the opponent");
    return out;
}

TEST(Sweep_Serve, ANaturalSweepAtAnyMomentOfTheBounceServesInOrFaultsButNeverLosesThePoint) {
    const struct {
        Vec2 screen;
        float speed;  // pixels a second
    } cases[] = {
        {Vec2(1280.0f, 720.0f), 300.0f},   // an unhurried swipe
        {Vec2(720.0f, 1280.0f), 300.0f},   // the same on a phone held upright
        {Vec2(1280.0f, 720.0f), 1200.0f},  // a quick one
    };
    for (const auto& c : cases) {
        for (bool second_point : {false, true}) {  // from the right, then from the left
            int served_in = 0;
            for (int i = 0; i < 10; ++i) {
                const double wait = 0.1 + 0.1 * i;
                SCOPED_TRACE(testing::Message()
                             << c.screen.x << "x" << c.screen.y << ", " << c.speed << " px/s, "
                             << (second_point ? "left" : "right") << " side, sweep after " << wait << " s");
                Match_Fixture f;
                f.engine().set_screen_size(c.screen);
                ASSERT_TRUE(f.load_with_server(Service_Player::Player));
                if (second_point) {
                    ASSERT_TRUE(f.play_point(true));
                }
                ASSERT_TRUE(f.wait_for_serve());
                const Serve_Outcome o = sweep_serve(f, wait, c.speed);
                ASSERT_TRUE(o.struck);
                EXPECT_FALSE(o.point_lost);
                EXPECT_TRUE(o.returned || o.fault) << "a good serve is played back, a bad one is a fault";
                served_in += o.returned && !o.fault;
            }
            EXPECT_GE(served_in, 7) << c.screen.x << "x" << c.screen.y << " at " << c.speed << " px/s, "
                                    << (second_point ? "left" : "right") << " side";
        }
    }
}

// A serve into the net, by either server: the first is a fault with the score as it was, the second
// a double fault that gives the receiver the point.
TEST(Serve_Into_Net, IsAFaultAndTheSecondADoubleFault) {
    const struct {
        Service_Player server;
        const char* net;
        Vec3 from;
        Vec3 velocity;
        const char* fault_line;
    } cases[] = {
        {Service_Player::Player, "Score_Triggers/Net_Player", Vec3(1.0f, 0.8f, -0.1f), Vec3(0.0f, -3.0f, -0.5f),
         "fault on the player's serve"},
        {Service_Player::AI, "Score_Triggers/Net_AI", Vec3(-1.0f, 0.8f, 0.1f), Vec3(0.0f, -3.0f, 0.5f),
         "fault on the opponent's serve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault_line);
        Match_Fixture f;
        ASSERT_TRUE(f.load_with_server(c.server));
        for (int serve = 0; serve < 2; ++serve) {
            ASSERT_TRUE(f.wait_for_serve());
            f.strike(f.server());
            f.step();
            f.throw_ball(Ball_Throw{c.net, c.from, c.velocity});
            f.run_for(1.0);
            EXPECT_TRUE(f.logged(c.fault_line));
            const bool double_fault = serve == 1;
            EXPECT_EQ(f.controller().state().Score_Player,
                      c.server == Service_Player::AI && double_fault ? Score_Value::Score_15 : Score_Value::Score_0);
            EXPECT_EQ(f.controller().state().Score_AI, c.server == Service_Player::Player && double_fault
                                                           ? Score_Value::Score_15
                                                           : Score_Value::Score_0);
        }
    }
}

}  // namespace
}  // namespace deuce
