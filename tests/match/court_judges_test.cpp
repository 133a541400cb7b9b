// The court's judging volumes in the real match scene: the point volumes' sides, the fault volumes'
// verdicts, and the layout that leaves a ball nowhere to stall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "match/check_service_fault.h"
#include "match/game_manager.h"
#include "match/notification_manager.h"
#include "match/score_collider.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/trail.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

TEST(PointVolumes, EachVolumeAwardsItsSide) {
    Match_Fixture f;
    f.use_countries(13, 15);  // "GREAT BRITAIN", "FRANCE": the banner names who won the point
    ASSERT_TRUE(f.load());
    for (const Point_Volume_Case& c : point_volume_cases()) {
        SCOPED_TRACE(c.ball.volume);
        Object& volume = f.object(c.ball.volume);
        ASSERT_NE(volume.get<Score_Collider>(), nullptr);
        EXPECT_EQ(volume.get<Score_Collider>()->Scorer, c.scorer);
        ASSERT_TRUE(f.wait_for_serve());
        f.strike(f.server());
        f.step();
        f.return_serve();
        ASSERT_TRUE(f.throw_for_point(c.ball));
        const std::string winner = std::string_view(c.scorer) == "Player" ? "GREAT BRITAIN" : "FRANCE";
        EXPECT_NE(f.banner_text().find(winner), std::string::npos) << f.banner_text();
        EXPECT_FALSE(f.object("Score_Triggers").active());
        EXPECT_FALSE(f.ball().get<Trail>() && f.ball().get<Trail>()->enabled());
    }
}

TEST(PointVolumes, NothingCountsBeforeTheStrikeOrForAnotherObject) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.wait_for_serve());
    const int banners = f.banner_calls.count("Show_Notification");
    // Before the serve is struck the point volumes are off.
    f.throw_ball(point_volume_cases()[5].ball);
    f.run_for(1.0);
    EXPECT_EQ(f.banner_calls.count("Show_Notification"), banners);
    EXPECT_NE(f.gm().state().GameStatus, Game_State::Scored);

    // Something that is not the ball flies into a live volume.
    Scene& scene = f.engine().scene();
    Object* stray = scene.create_object("Stray");
    stray->set_tag("Racket");
    scene.add_component<Sphere_Collider>(*stray)->radius = 0.05f;
    Rigid_Body* body = scene.add_component<Rigid_Body>(*stray);
    stray->set_position(Vec3(0.0f, 1.0f, 12.9f));
    scene.finish_creation(*stray);
    f.ball_body().set_kinematic(true);
    f.ball_body().teleport(Vec3(0.0f, 1.0f, 0.0f) + Vec3(2.0f, 0.0f, -9.0f));  // well inside the court
    f.strike(f.server());
    body->set_velocity(Vec3(0.0f, 0.0f, 12.0f));
    f.run_for(1.0);
    EXPECT_EQ(f.banner_calls.count("Show_Notification"), banners);
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Playing);
}

TEST(FaultVolumes, EachBoxJudgesItsServersSides) {
    struct Case {
        Service_Player server;
        const char* box;
        bool good_from_right;  // a serve from the right landing here is good
    };
    const Case cases[] = {
        {Service_Player::Player, "Fault_Detector_Player/Box_Right", true},
        {Service_Player::Player, "Fault_Detector_Player/Box_Left", false},
        {Service_Player::AI, "Fault_Detector_AI/Box_Right", true},
        {Service_Player::AI, "Fault_Detector_AI/Box_Left", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Match_Fixture f;
        ASSERT_TRUE(f.load_with_server(c.server));
        ASSERT_TRUE(f.wait_for_serve());  // every server's first serve is from the right
        const int faults_before = f.banner_calls.count("Show_Notification");
        ASSERT_TRUE(f.serve_into(c.box));
        const bool fault = f.banner_calls.count("Show_Notification") > faults_before;
        EXPECT_EQ(fault, !c.good_from_right);
        EXPECT_EQ(f.gm().state().GameStatus, fault ? Game_State::Scored : Game_State::Playing);
        EXPECT_EQ(f.object("Score_Triggers").active(), !fault);
        EXPECT_FALSE(f.object(c.box).parent()->active());
        // The correct box has the other volume of its group as its partner.
        Check_Service_Fault* judge = f.object(c.box).get<Check_Service_Fault>();
        ASSERT_NE(judge->CorrspondanceCollider, nullptr);
        EXPECT_EQ(judge->CorrspondanceCollider->CorrspondanceCollider, judge);
        EXPECT_EQ(judge->servicePlayer, c.server);
    }
}

TEST(FaultVolumes, OnlyTheServeIsJudged) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    ASSERT_TRUE(f.wait_for_serve());
    ASSERT_EQ(f.gm().state().serviceSide_Player, Service_Side::Right);
    const Vec3 wrong_box = f.object("Fault_Detector_Player/Box_Left").position();
    const Ball_Throw into_wrong_box{"", Vec3(wrong_box.x, 1.0f, wrong_box.z), Vec3(0.0f, -6.0f, 0.0f)};

    // The serve lands long, in neither box; the opponent returns it and the player's next shot
    // lands in the box that was wrong for the serve: the rally goes on.
    f.strike(Last_Hit::Player);
    f.throw_ball(Ball_Throw{"", Vec3(-2.0f, 1.0f, 9.0f), Vec3(0.0f, -6.0f, 0.0f)});
    f.run_for(0.3);
    EXPECT_TRUE(f.object("Fault_Detector_Player").active());
    f.strike(Last_Hit::AI);
    EXPECT_FALSE(f.object("Fault_Detector_Player").active());
    f.strike(Last_Hit::Player);
    const int banners = f.banner_calls.count("Show_Notification");
    f.throw_ball(into_wrong_box);
    f.run_for(0.5);
    EXPECT_EQ(f.banner_calls.count("Show_Notification"), banners);
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Playing);

    // After the point a dead ball rolling into a box calls nothing either.
    ASSERT_TRUE(f.throw_for_point(point_volume_cases()[5].ball));
    ASSERT_TRUE(f.wait_for_serve());
    f.strike(Last_Hit::Player);
    ASSERT_TRUE(f.throw_for_point(point_volume_cases()[8].ball));  // dead in the net, far side
    EXPECT_FALSE(f.object("Fault_Detector_Player").active());
    const int after_point = f.banner_calls.count("Show_Notification");
    f.throw_ball(into_wrong_box);
    f.run_for(1.0);
    EXPECT_EQ(f.banner_calls.count("Show_Notification"), after_point);
}

// An axis-aligned box volume of the scene in world terms.
struct Box {
    Vec3 min;
    Vec3 max;
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
               o.min.z < max.z;
    }
};

Box box_of(const Object& o) {
    const Box_Collider* c = o.get<Box_Collider>();
    const Vec3 centre = o.position() + c->center;
    return Box{centre - c->size * 0.5f, centre + c->size * 0.5f};
}

std::vector<Box> boxes_under(const Object& group) {
    std::vector<Box> out;
    for (const Object* child : group.children()) out.push_back(box_of(*child));
    return out;
}

TEST(CourtLayout, EveryWayOutOfTheCourtEndsThePoint) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    const std::vector<Box> points = boxes_under(f.object("Score_Triggers"));
    const Box ground = box_of(f.object("Court/Ground"));
    // The playing space: over the court slab, between the two back volumes and the side volumes.
    const Box play{Vec3(-6.4f, -1.0f, -14.0f), Vec3(6.4f, 1000.0f, 13.2f)};
    int uncovered = 0;
    for (float x = ground.min.x + 0.25f; x < ground.max.x; x += 0.5f)
        for (float z = ground.min.z + 0.25f; z < ground.max.z; z += 0.5f)
            for (float y = -5.75f; y < 30.0f; y += 0.5f) {
                const Vec3 p(x, y, z);
                if (ground.contains(p) || play.contains(p)) continue;  // the solid slab, or in play
                bool covered = false;
                for (const Box& b : points) covered = covered || b.contains(p);
                if (!covered) ++uncovered;
            }
    EXPECT_EQ(uncovered, 0);
    // The net's foot is in a net volume on both sides, below the height of its top edge.
    for (const float side : {-0.2f, 0.2f})
        for (float x = -6.3f; x < 6.4f; x += 0.3f) {
            bool covered = false;
            for (const Box& b : points) covered = covered || b.contains(Vec3(x, 0.0335f, side));
            EXPECT_TRUE(covered) << "x " << x << " z " << side;
        }
}

TEST(CourtLayout, FaultBoxesLieOnTheServiceBoxesAndApartFromThePointVolumes) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    const std::vector<Box> points = boxes_under(f.object("Score_Triggers"));
    for (const char* group : {"Fault_Detector_Player", "Fault_Detector_AI"}) {
        for (const Box& fault : boxes_under(f.object(group))) {
            for (const Box& point : points) EXPECT_FALSE(fault.overlaps(point)) << group;
            // Inside one real service box: 6.40 m from the net, 4.115 m to the sideline.
            EXPECT_NEAR(std::max(std::fabs(fault.min.z), std::fabs(fault.max.z)), 6.40f, 1e-4);
            EXPECT_NEAR(std::max(std::fabs(fault.min.x), std::fabs(fault.max.x)), 4.115f, 1e-4);
            EXPECT_NEAR(std::min(std::fabs(fault.min.x), std::fabs(fault.max.x)), 0.0f, 1e-4);
            EXPECT_LE(fault.min.y, 0.0335f);
        }
    }
}

}  // namespace
}  // namespace deuce
