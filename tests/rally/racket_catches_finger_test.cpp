// The head keeps up with a quick finger: after a jump of 300 px, sideways or on the slant, it is back
// with the finger within 0.15 s, in landscape and portrait. Drag lag is the first thing a touch
// player feels. Driven through the real match scene's pointer path.
#include <gtest/gtest.h>

#include "match/match_controller.h"
#include "platform/input.h"
#include "platform/object.h"
#include "rally/input_script.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr const char* head_path = "Court/Rackets/Racket_Player/Strike_Volume/Head";

class Racket_Catches_Finger : public ::testing::TestWithParam<Vec2> {};

TEST_P(Racket_Catches_Finger, WithinAFractionOfASecondOfA300PixelMove) {
    Match_Fixture f;
    f.engine().set_screen_size(GetParam());
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    ASSERT_TRUE(f.wait_for_serve());
    f.ball().set_active(false);  // nothing to strike
    Input& input = f.engine().input();
    const Vec3 home = f.object(head_path).position();
    // From a court point a little in front of home, a move that stays inside the racket's rectangle.
    const struct {
        float x;
        Vec2 move;
    } cases[] = {{-2.5f, Vec2(300.0f, 0.0f)}, {2.5f, Vec2(-300.0f, 0.0f)}, {-2.5f, Vec2(270.0f, 130.0f)}};
    bool down = false;
    for (const auto& c : cases) {
        const Vec2 move = c.move;
        const Vec2 start = f.input().finger_for(Vec3(c.x, home.y, home.z + 1.0f));
        SCOPED_TRACE(testing::Message() << "a move of (" << move.x << ", " << move.y << ") px");
        input.inject_pointer(down ? Pointer_Event_Kind::Move : Pointer_Event_Kind::Down, start);
        down = true;
        f.run_for(1.5);
        const Vec3 from = f.input().Racket->position();
        input.inject_pointer(Pointer_Event_Kind::Move, start + move);
        f.run_for(1.5);
        ASSERT_GT(glm::length(f.input().Racket->position() - from), 2.0f) << "the move must take the racket far";
        // Back, and the same move again: frames until the head is where the finger holds it, that is
        // until the finger that would hold the head where it now is is this finger (as the view turns
        // to follow the racket, that place moves with it).
        input.inject_pointer(Pointer_Event_Kind::Move, start);
        f.run_for(1.5);
        const Vec2 finger = start + move;
        input.inject_pointer(Pointer_Event_Kind::Move, finger);
        const float near = 0.03f * f.engine().screen_size().y;
        int frames = 0;
        while (frames < 90 && glm::length(f.input().finger_for(f.object(head_path).position()) - finger) > near) {
            f.step();
            ++frames;
        }
        EXPECT_LE(frames, 9) << "the head took " << frames << " frames of 1/60 s to catch up";
    }
    input.inject_pointer(Pointer_Event_Kind::Up, Vec2(0.0f));
    f.step();
}

INSTANTIATE_TEST_SUITE_P(Screens, Racket_Catches_Finger,
                         ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(720.0f, 1280.0f)),
                         [](const ::testing::TestParamInfo<Vec2>& p) {
                             return p.param.x > p.param.y ? "landscape" : "portrait";
                         });

}  // namespace
}  // namespace deuce
