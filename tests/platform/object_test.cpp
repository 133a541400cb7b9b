// The transform node: world and local placement, re-parenting, Euler angles and look_at.
#include "platform/object.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/vec_match.h"

namespace deuce {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own engine and
// scene.
class Object_Test : public ::testing::Test {
protected:
    // Rows of one test share a scene and reuse names such as "Parent". The tests therefore hold on
    // to the returned reference and never look an object up by name.
    Object& make(const char* name, Object* parent = nullptr) { return *t.scene().create_object(name, parent); }
    Test_Engine t;
};

struct Placement_Case {
    const char* label;
    Vec3 parent_position;
    Vec3 parent_euler;
    float parent_scale;
    Vec3 child_local;
    Vec3 child_world;
};

TEST_F(Object_Test, WorldAndLocalPositionsThroughAParent) {
    // A child's world position is its local one scaled, turned, then moved by the parent. In the
    // last row (0, 0, 1) grows to (0, 0, 2), yaw 90 turns that to (2, 0, 0), and adding (1, 2, 3)
    // gives (3, 2, 3).
    const Placement_Case cases[] = {
        {"translation only", {1, 2, 3}, {0, 0, 0}, 1, {1, 0, 0}, {2, 2, 3}},
        {"yaw 90 turns +z toward +x", {1, 2, 3}, {0, 90, 0}, 1, {0, 0, 1}, {2, 2, 3}},
        {"yaw 90 turns +x toward -z", {1, 2, 3}, {0, 90, 0}, 1, {1, 0, 0}, {1, 2, 2}},
        {"positive pitch tilts +z downward", {1, 2, 3}, {90, 0, 0}, 1, {0, 0, 1}, {1, 1, 3}},
        {"scale stretches the local offset", {1, 2, 3}, {0, 90, 0}, 2, {0, 0, 1}, {3, 2, 3}},
    };
    for (const Placement_Case& c : cases) {
        SCOPED_TRACE(c.label);
        Object& parent = make("Parent");
        parent.set_local_position(c.parent_position);
        parent.set_local_euler(c.parent_euler);
        parent.set_local_scale(Vec3(c.parent_scale));
        Object& child = make("Child", &parent);
        child.set_local_position(c.child_local);
        EXPECT_TRUE(near(c.child_world, child.position()));
        // And back: a world position sets the local one that yields it.
        Object& other = make("Other", &parent);
        other.set_position(c.child_world);
        EXPECT_TRUE(near(c.child_local, other.local_position()));
        // The two point conversions must agree with what a real child gets, including the parent's
        // scale.
        EXPECT_TRUE(near(c.child_world, parent.transform_point(c.child_local)));
        EXPECT_TRUE(near(c.child_local, parent.inverse_transform_point(c.child_world)));
    }
}

TEST_F(Object_Test, ReparentingKeepsTheWorldPlacementOrTheLocalValues) {
    struct Case {
        bool keep_world;
        Vec3 world;
        Vec3 local;
        Vec3 world_euler;
    };
    // Keeping the world: the child is 4 from the parent along world x, which is the parent's +z
    // after yaw 90, and scale 2 halves it to (0, 0, 2). Keeping the local values: (5, 0, 0)
    // doubles to 10 and turns toward -z, giving (1, 0, -10).
    const Case cases[] = {
        {true, {5, 0, 0}, {0, 0, 2}, {0, 0, 0}},
        {false, {1, 0, -10}, {5, 0, 0}, {0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep_world ? "keep the world placement" : "keep the local values");
        Object& child = make("Child");
        child.set_local_position(Vec3(5, 0, 0));
        Object& parent = make("Parent");
        parent.set_local_position(Vec3(1, 0, 0));
        parent.set_local_euler(Vec3(0, 90, 0));
        parent.set_local_scale(Vec3(2));
        child.set_parent(&parent, c.keep_world);
        EXPECT_EQ(child.parent(), &parent);
        EXPECT_TRUE(near(c.world, child.position()));
        EXPECT_TRUE(near(c.local, child.local_position()));
        EXPECT_TRUE(same_angles(c.world_euler, child.euler()));
        // Back to the top keeps the world placement by default.
        child.set_parent(nullptr);
        EXPECT_TRUE(near(c.world, child.position()));
        // With no parent, world and local space are the same, so both must hold the same position.
        EXPECT_TRUE(near(c.world, child.local_position()));
    }
}

TEST_F(Object_Test, ANodeCannotGoUnderItself) {
    Object& a = make("A");
    Object& b = make("B", &a);
    Object& c = make("C", &b);
    Log_Capture log("scene");
    c.set_local_position(Vec3(1, 2, 3));
    // C is a grandchild of A, so this would close the loop A, C, B, A, and a walk up the parents
    // would never end. Each refused call logs one error and leaves every link as it was.
    a.set_parent(&c);
    a.set_parent(&a);
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_TRUE(near(Vec3(1, 2, 3), c.position()));
}

struct Euler_Case {
    Vec3 set;
    Vec3 read;  // as read back, each in [0, 360)
};

TEST_F(Object_Test, EulerAnglesReadBackInZeroTo360) {
    // At a pitch of 90 or -90, yaw and roll turn about the same axis and many triples fit. The row
    // {-90, 30, 0} expects the whole turn to be read back as yaw, with no roll.
    const Euler_Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{10, 370, -10}, {10, 10, 350}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{45, 90, 30}, {45, 90, 30}},
        {{-20, -170, -45}, {340, 190, 315}},
        {{90, 0, 0}, {90, 0, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        // Beyond a quarter turn of pitch the same rotation reads back as another triple.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Euler_Case& c : cases) {
        SCOPED_TRACE(to_text(c.set));
        Object& o = make("O");
        o.set_local_euler(c.set);
        EXPECT_TRUE(same_angles(c.read, o.local_euler()));
        EXPECT_TRUE(same_angles(c.read, o.euler()));
        // This is the rule behind the table: whatever triple is read back must rebuild the same
        // rotation, even where the numbers differ from those set.
        EXPECT_TRUE(same_rotation(quat_from_euler(c.set), quat_from_euler(o.euler())));
    }
    // Through a parent: the world angles add up.
    Object& parent = make("Parent");
    parent.set_local_euler(Vec3(0, 90, 0));
    Object& child = make("Child", &parent);
    child.set_local_euler(Vec3(0, 135, 0));
    EXPECT_TRUE(same_angles(Vec3(0, 225, 0), child.euler()));
    // Setting the world angles has to take out the parent's yaw: 0 - 90 = -90, which reads back
    // locally as 270.
    child.set_euler(Vec3(0, 0, 0));
    EXPECT_TRUE(same_angles(Vec3(0, 270, 0), child.local_euler()));
}

struct Axes_Case {
    Vec3 euler;
    Vec3 forward;
    Vec3 right;
    Vec3 up;
};

TEST_F(Object_Test, AxesFollowTheWorldConventions) {
    // The sine and cosine of 30 degrees, for the rows pitched by 30.
    const float h = 0.5f;
    const float r = 0.8660254f;
    // The last row fixes the order of turns. Pitch first gives forward (0, -h, r), and yaw 90 then
    // carries +z to +x for (r, -h, 0); yaw first and then pitch about world x would leave forward
    // at (1, 0, 0).
    const Axes_Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{30, 0, 0}, {0, -h, r}, {1, 0, 0}, {0, r, h}},
        {{-30, 0, 0}, {0, h, r}, {1, 0, 0}, {0, r, -h}},
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        // Ry * Rx: pitch about the yawed right axis.
        {{30, 90, 0}, {r, -h, 0}, {0, 0, -1}, {h, r, 0}},
    };
    for (const Axes_Case& c : cases) {
        SCOPED_TRACE(to_text(c.euler));
        Object& o = make("O");
        o.set_euler(c.euler);
        EXPECT_TRUE(near(c.forward, o.forward()));
        EXPECT_TRUE(near(c.right, o.right()));
        EXPECT_TRUE(near(c.up, o.up()));
    }
}

struct Look_Case {
    const char* label;
    Vec3 from;
    Vec3 target;
    Vec3 euler;
};

TEST_F(Object_Test, LookAtTurnsForwardToThePointWithWorldUp) {
    // For the point up and behind, the yaw is 180 and the upward pitch of -45 reads back as 315.
    const Look_Case cases[] = {
        {"level, ahead and right", {0, 0, 0}, {1, 0, 1}, {0, 45, 0}},
        {"down is a positive pitch", {0, 0, 0}, {0, -1, 1}, {45, 0, 0}},
        {"up and behind", {0, 0, 0}, {0, 1, -1}, {315, 180, 0}},
        {"to the left from a height", {0, 2, 0}, {-3, 2, 0}, {0, 270, 0}},
    };
    for (const Look_Case& c : cases) {
        SCOPED_TRACE(c.label);
        Object& o = make("O");
        o.set_position(c.from);
        // Starts from an unrelated rotation with roll in it, so look_at has to replace the old
        // rotation and not add to it.
        o.set_euler(Vec3(10, 20, 30));
        o.look_at(c.target);
        EXPECT_TRUE(near(glm::normalize(c.target - c.from), o.forward()));
        EXPECT_NEAR(o.right().y, 0.0f, 1e-5f);  // no roll: right stays level
        // A level right axis would also fit an object hanging upside down; this rules that out.
        EXPECT_GT(o.up().y, 0.0f);
        EXPECT_TRUE(same_angles(c.euler, o.euler()));
    }
    // Under a turned parent the world forward still points at the target.
    Object& parent = make("Parent");
    parent.set_local_position(Vec3(5, 0, 0));
    parent.set_local_euler(Vec3(0, 90, 0));
    Object& child = make("Child", &parent);
    child.set_local_position(Vec3(0, 0, 1));
    // The parent's yaw carries the local (0, 0, 1) to world (1, 0, 0), so the child stands at (6,
    // 0, 0) and the target lies (0, 3, 10) away. A look_at that ignored the parent's turn would
    // end up 90 degrees off.
    child.look_at(Vec3(6, 3, 10));
    EXPECT_TRUE(near(glm::normalize(Vec3(0, 3, 10)), child.forward()));
}

}  // namespace
}  // namespace deuce
