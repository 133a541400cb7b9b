// The serve as the prompt teaches it: a finger that copies the hand, late by a person's reaction and
// at the hand's own speed, serves in, whenever in the ball's bouncing it starts, from either side, on
// a screen held either way. The hand stays up while the finger follows it, and never covers the ball.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/serve_prompt.h"
#include "match/match_controller.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "rally/input_script.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr const char* hand_path = "UI/InGame_UI/Serve_Help/Prompt/Hand";

struct Copy_Outcome {
    bool struck = false;
    bool fault = false;
    bool hand_over_ball = false;  // the hand's picture lay over the ball's image at some frame
};

// The hand's fingertip on screen: its widget's pivot.
Vec2 fingertip(const Widget& w) { return w.screen_rect().min + w.pivot * w.screen_rect().size(); }

// Waits for the hand, then puts a finger where the hand was `lag` seconds ago, frame by frame, until
// the serve is struck; then watches for a fault.
Copy_Outcome copy_the_hand(Match_Fixture& f, double lag) {
    Copy_Outcome out;
    Object& hand = f.object(hand_path);
    const Widget& w = *hand.get<Widget>();
    if (!f.run_until([&] { return hand.active(); }, 10.0)) {
        ADD_FAILURE() << "no hand came up";
        return out;
    }
    f.step();  // laid out
    const Vec2 screen = f.engine().screen_size();
    const Camera& cam = *f.input().Cam;
    Input& input = f.engine().input();
    std::vector<Vec2> seen;
    const std::size_t behind = static_cast<std::size_t>(lag * 60.0 + 0.5);
    for (int frame = 0; frame < 60 * 6 && !out.struck; ++frame) {
        EXPECT_TRUE(hand.active()) << "the hand went away under the finger";
        const Vec2 ball = Vec2(cam.world_to_screen(f.ball().position(), screen));
        out.hand_over_ball = out.hand_over_ball || w.screen_rect().contains(ball);
        seen.push_back(fingertip(w));
        if (seen.size() > behind) {
            const bool first = seen.size() == behind + 1;
            input.inject_pointer(first ? Pointer_Event_Kind::Down : Pointer_Event_Kind::Move,
                                 seen[seen.size() - 1 - behind]);
        }
        f.step();
        out.struck = f.controller().state().lastHit == Last_Hit::Player;
    }
    f.run_for(3.0);
    input.inject_pointer(Pointer_Event_Kind::Up, seen.back());
    f.step();
    out.fault = f.logged("fault on the player's serve");
    return out;
}

class Copying_The_Hand : public ::testing::TestWithParam<Vec2> {};

TEST_P(Copying_The_Hand, ServesInAtLeastSevenOfTen) {
    int served_in = 0;
    for (int i = 0; i < 10; ++i) {
        const double lag = 0.05 * i;         // 0 to 0.45 s behind the hand
        const double late = 0.37 * (i % 4);  // the prompt comes at another moment of the bounce
        const bool second_point = i % 2 == 1;
        SCOPED_TRACE(testing::Message() << "lag " << lag << " s, " << (second_point ? "left" : "right") << " side");
        Match_Fixture f;
        f.engine().set_screen_size(GetParam());
        f.prefs().write_int("Serve_Learned", 0);  // the hand comes up as soon as the finger rests
        ASSERT_TRUE(f.load_with_server(Service_Player::Player));
        if (second_point) {
            ASSERT_TRUE(f.play_point(true));  // served once: the hand waits for an idle finger
        }
        ASSERT_TRUE(f.wait_for_serve());
        f.run_for(late);
        const Copy_Outcome o = copy_the_hand(f, lag);
        EXPECT_TRUE(o.struck) << "the copied swipe missed the ball";
        EXPECT_FALSE(o.hand_over_ball) << "the hand covered the ball";
        served_in += o.struck && !o.fault;
    }
    EXPECT_GE(served_in, 7) << served_in << " of 10 served in";
}

INSTANTIATE_TEST_SUITE_P(Screens, Copying_The_Hand, ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(720.0f, 1280.0f)),
                         [](const ::testing::TestParamInfo<Vec2>& p) {
                             return p.param.x > p.param.y ? "landscape" : "portrait";
                         });

}  // namespace
}  // namespace deuce
