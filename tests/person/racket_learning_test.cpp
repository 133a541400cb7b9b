// The person learns where to put its finger for the racket from the picture of play alone, and
// mends what it thought when the racket stands still short of where it meant it. A cut to the
// replay's view while the finger rests on the glass, or a racket that answers the finger otherwise
// in a new drag, must not leave it unable to set up its serve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "person/person.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;
constexpr float head_height = 1.1f;
const Vec3 serve_ball(1.2f, 0.0f, -12.2f);  // where its serve bounces, right of the centre mark

// A made-up game on the match camera: the racket head goes under the finger (at its height, within
// the near half's reach, as fast as the real one), offset by `skew` pixels; in the replay's view the
// finger drives nothing.
struct Rig {
    Object* eye = nullptr;
    const Camera* cam = nullptr;
    Vec2 screen{1280, 720};
    Vec3 play_at{0.0f};
    Vec3 play_euler{0.0f};
    Vec3 racket{0.0f, head_height, -11.6f};
    Vec3 replayed{-0.5f, head_height, -13.0f};
    bool down = false;
    Vec2 finger{0.0f};
    Vec2 skew{0.0f};
    bool replay = false;

    void show(bool in_replay) {
        replay = in_replay;
        if (replay) {
            // Higher, further back and turned: the resting racket shows low on the right.
            eye->set_position(Vec3(-2.0f, 8.0f, -24.0f));
            eye->look_at(Vec3(-4.0f, 0.0f, 12.0f));
        } else {
            eye->set_position(play_at);
            eye->set_euler(play_euler);
        }
    }
    Spot spot(Vec3 w, float metres) const {
        Spot p;
        const Vec3 a = cam->world_to_screen(w, screen);
        const Vec3 b = cam->world_to_screen(w + Vec3(metres, 0, 0), screen);
        p.seen = a.z > 0.0f;
        p.at = Vec2(a);
        p.size = std::fabs(b.x - a.x);
        return p;
    }
    // A ball bouncing in place beside the server, up to 1.4 m.
    static Vec3 bouncing(double t) {
        const float up = std::sqrt(2.0f * 9.81f * 1.4f);
        const float period = 2.0f * up / 9.81f;
        const float k = static_cast<float>(std::fmod(t, static_cast<double>(period)));
        return Vec3(serve_ball.x, up * k - 0.5f * 9.81f * k * k, serve_ball.z);
    }
    Sighting at(double t, bool ball_seen, Vec3 ball) const {
        Sighting s;
        s.time = t;
        s.screen = screen;
        const Vec3 corners[4] = {
            {-4.115f, 0, -11.885f}, {4.115f, 0, -11.885f}, {4.115f, 0, 11.885f}, {-4.115f, 0, 11.885f}};
        for (int i = 0; i < 4; ++i)
            s.court[static_cast<std::size_t>(i)] = Vec2(cam->world_to_screen(corners[i], screen));
        s.court_seen = true;
        if (ball_seen) {
            s.ball = spot(ball, 0.13f);
            s.ball_shadow = spot(Vec3(ball.x, 0.0f, ball.z), 0.24f);
        }
        // The replay shows the racket where it was in the rally, standing still.
        const Vec3 head = replay ? replayed : racket;
        s.own_head = spot(head, 0.6f);
        s.own_shadow = spot(Vec3(head.x, 0.0f, head.z), 0.9f);
        s.opponent_shadow = spot(Vec3(0.0f, 0.0f, 12.2f), 0.9f);
        return s;
    }
    void answer(const Touch& t) {
        if (t.kind == Touch::Kind::Down) down = true;
        if (t.kind == Touch::Kind::Up) down = false;
        if (t.kind != Touch::Kind::None) finger = t.at;
        if (!down || replay) return;
        const Ray r = cam->screen_ray(finger + skew, screen);
        if (std::fabs(r.direction.y) < 1e-6f) return;
        const float k = (head_height - r.origin.y) / r.direction.y;
        if (k <= 0.0f) return;
        Vec3 goal = r.origin + r.direction * k;
        goal.x = std::clamp(goal.x, -5.2f, 5.2f);
        goal.z = std::clamp(goal.z, -13.0f, -5.6f);
        Vec3 d = goal - racket;
        d.y = 0.0f;
        const float most = 40.0f * static_cast<float>(frame);
        if (glm::length(d) > most) d *= most / glm::length(d);
        racket += d;
    }
};

class Racket_Learning : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.load());
        f.run_for(7.0);  // the play camera in place
        rig.eye = &f.object("Main Camera");
        rig.cam = rig.eye->get<Camera>();
        rig.play_at = rig.eye->position();
        rig.play_euler = rig.eye->euler();
    }
    void TearDown() override {
        if (rig.eye) rig.show(false);
    }
    Match_Fixture f;
    Rig rig;
};

TEST_F(Racket_Learning, ItSetsUpAndStrikesItsServeAfterTheFingerWasMisled) {
    struct Case {
        const char* what;
        bool cut;        // the replay's view while the finger rests
        Vec2 old_skew;   // how the racket answered the finger in the first serve's drag
        float reaction;  // ms
        std::uint64_t seed;
    };
    const Case cases[] = {
        {"a cut to the replay's view with the finger down", true, {0.0f, 0.0f}, 250.0f, 1},
        {"the same, slower and another hand", true, {0.0f, 0.0f}, 350.0f, 7},
        {"the racket showed 40 px below the finger in the first serve", false, {0.0f, -40.0f}, 250.0f, 3},
        {"the same, 30 px below and to the right", false, {30.0f, -30.0f}, 300.0f, 5},
        {"the same, 40 px above", false, {0.0f, 40.0f}, 200.0f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Person person(Person_Settings{0.5f, c.reaction, c.seed});
        rig.racket = Vec3(0.0f, head_height, -11.6f);
        rig.down = false;
        double t = 0.0;
        auto play = [&](double seconds, bool in_replay, bool ball_seen) {
            rig.show(in_replay);
            const Vec3 far_ball(0.0f, 1.0f, 11.0f);  // the other side, still
            for (const double end = t + seconds; t < end; t += frame)
                rig.answer(person.step(rig.at(t, ball_seen, far_ball)));
        };
        // Its serve: the racket must come to stand beside the ball and then sweep through it. The
        // seconds it took, or a negative number.
        auto serve = [&]() {
            rig.show(false);
            const double from = t;
            for (; t < from + 15.0; t += frame) {
                rig.answer(person.step(rig.at(t, true, Rig::bouncing(t))));
                const Vec3 ball = Rig::bouncing(t);
                if (std::fabs(rig.racket.x - ball.x) < 0.3f && std::fabs(rig.racket.z - ball.z) < 0.5f) return t - from;
            }
            return -1.0;
        };
        // The finger goes down on the racket and rests at home, long enough to learn how it follows;
        // then a first serve with the racket answering the finger as it then did.
        rig.skew = c.old_skew;
        play(4.0, false, true);
        ASSERT_TRUE(rig.down);
        EXPECT_GT(serve(), 0.0) << "the first serve";
        // The replay, or a pause with the ball out of sight: the finger comes off.
        play(1.0, false, true);
        play(3.0, c.cut, false);
        EXPECT_FALSE(rig.down);
        rig.skew = Vec2(0.0f);
        const double took = serve();
        EXPECT_GT(took, 0.0) << "the racket stands at " << rig.racket.x << ", " << rig.racket.z;
        EXPECT_LT(took, 8.0);
    }
}

}  // namespace
}  // namespace deuce
