// The person-like player acts on what it sees alone: nothing before it can read the court, the
// finger down on its racket first, then off toward where a coming ball will cross its reach,
// later the slower it reacts.
#include "person/person.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/object.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;

// Draws a made-up rally through the match camera: the racket resting at home, a ball flying in a
// straight line over the court toward the near baseline at `side` metres from the centre.
struct Picture {
    const Camera* cam = nullptr;
    Vec2 screen{1280, 720};
    Sighting at(double t, float side, bool court = true) const {
        Sighting s;
        s.time = t;
        s.screen = screen;
        auto spot = [&](Vec3 w, float metres) {
            Spot p;
            const Vec3 a = cam->world_to_screen(w, screen);
            const Vec3 b = cam->world_to_screen(w + Vec3(metres, 0, 0), screen);
            p.seen = true;
            p.at = Vec2(a);
            p.size = std::fabs(b.x - a.x);
            return p;
        };
        const Vec3 corners[4] = {
            {-4.115f, 0, -11.885f}, {4.115f, 0, -11.885f}, {4.115f, 0, 11.885f}, {-4.115f, 0, 11.885f}};
        for (int i = 0; i < 4; ++i)
            s.court[static_cast<std::size_t>(i)] = Vec2(cam->world_to_screen(corners[i], screen));
        s.court_seen = court;
        // From the far baseline toward the near one in 1.6 s, arcing over the net.
        const float k = static_cast<float>(std::fmod(t, 1.6) / 1.6);
        const Vec3 ball(side * k, 1.0f + 2.0f * k * (1.0f - k) * 2.0f, 11.0f - 22.0f * k);
        s.ball = spot(ball, 0.13f);
        s.ball_shadow = spot(Vec3(ball.x, 0.0f, ball.z), 0.24f);
        s.own_head = spot(Vec3(0, 1.1f, -12.2f), 0.6f);
        s.own_shadow = spot(Vec3(0, 0.0f, -12.2f), 0.9f);
        s.opponent_shadow = spot(Vec3(0, 0.0f, 12.2f), 0.9f);
        return s;
    }
};

class Person_Sees : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.load());
        f.run_for(7.0);
        picture.cam = f.object("Main Camera").get<Camera>();
    }
    Match_Fixture f;
    Picture picture;
};

TEST_F(Person_Sees, NothingIsDoneBeforeTheCourtCanBeRead) {
    Person person(Person_Settings{0.5f, 250.0f, 1});
    for (int i = 0; i < 120; ++i) EXPECT_EQ(person.step(picture.at(i * frame, 2.0f, false)).kind, Touch::Kind::None);
}

TEST_F(Person_Sees, TheFingerGoesDownOnTheRacketThenTowardTheBallsLine) {
    for (const float side : {-2.5f, 2.5f}) {
        SCOPED_TRACE(side);
        Person person(Person_Settings{0.8f, 200.0f, 3});
        const Vec2 head = picture.at(0.0, side).own_head.at;
        bool down = false;
        Vec2 finger(0.0f);
        for (int i = 0; i < static_cast<int>(1.5 / frame); ++i) {
            const Touch t = person.step(picture.at(i * frame, side));
            if (t.kind == Touch::Kind::Down) {
                EXPECT_FALSE(down);
                EXPECT_LT(glm::length(t.at - head), 12.0f) << "put down on its racket";
                down = true;
            }
            if (t.kind != Touch::Kind::None) finger = t.at;
        }
        ASSERT_TRUE(down);
        // The ball crosses the near baseline at `side`: the finger has gone that way.
        EXPECT_GT((finger.x - head.x) * side, 40.0f) << finger.x << " from " << head.x;
    }
}

TEST_F(Person_Sees, ASlowerReactionMovesTheFingerLater) {
    auto moved_at = [&](float reaction_ms) {
        Person person(Person_Settings{0.8f, reaction_ms, 5});
        const Vec2 head = picture.at(0.0, 3.0f).own_head.at;
        for (int i = 0; i < static_cast<int>(1.5 / frame); ++i) {
            const Touch t = person.step(picture.at(i * frame, 3.0f));
            if (t.kind == Touch::Kind::Move && t.at.x - head.x > 30.0f) return i * frame;
        }
        return 99.0;
    };
    const double quick = moved_at(150.0f);
    const double slow = moved_at(450.0f);
    EXPECT_LT(quick, 1.5);
    EXPECT_GT(slow, quick + 0.2);
}

}  // namespace
}  // namespace deuce
