#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/physics/bullet_pool.h"
#include "platform/scene.h"
#include "support/alloc_count.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace deuce {
namespace {

constexpr float dt = Physics::fixed_step;
constexpr float ball_radius = 0.0335f;
constexpr float ball_mass = 0.057f;
constexpr float g = 9.81f;

// Hears every physics callback of its object.
class Recorder : public Component {
public:
    static void describe(Describer<Recorder>&) {}
    void on_trigger_enter(Object& other) override {
        triggers.push_back(other.name());
        if (on_trigger) on_trigger(other);
    }
    void on_collision_enter(Object& other) override { collisions.push_back(other.tag()); }

    std::vector<std::string> triggers;    // names of the other objects
    std::vector<std::string> collisions;  // tags of the other objects
    std::function<void(Object&)> on_trigger;
};

// A headless engine with an empty scene to build in; a plain class so a table of cases can give
// every row a fresh world.
class World {
public:
    World() { te_.registry().add<Recorder>("Physics_Recorder"); }

    Scene& scene() { return te_.scene(); }
    Physics& physics() { return te_.engine().physics(); }
    Test_Engine& te() { return te_; }
    void steps(int n) {
        for (int i = 0; i < n; ++i) physics().step(dt);
    }

    Object& ground(float bounciness = 0.0f) {
        Object* o = scene().create_object("Ground");
        o->set_tag("Ground");
        Plane_Collider* plane = scene().add_component<Plane_Collider>(*o);
        plane->bounciness = bounciness;
        scene().add_component<Recorder>(*o);
        scene().finish_creation(*o);
        return *o;
    }

    // A tennis ball: 57 g, 6.7 cm across.
    Object& ball(const Vec3& at, float radius = ball_radius, bool gravity = true) {
        Object* o = scene().create_object("Ball");
        o->set_tag("Ball");
        o->set_position(at);
        Rigid_Body* body = scene().add_component<Rigid_Body>(*o);
        body->mass = ball_mass;
        body->use_gravity = gravity;
        scene().add_component<Sphere_Collider>(*o)->radius = radius;
        scene().add_component<Recorder>(*o);
        scene().finish_creation(*o);
        return *o;
    }

    Object& volume(const std::string& name, const Vec3& at, const Vec3& size, Object* parent = nullptr) {
        Object* o = scene().create_object(name, parent);
        o->set_tag("Volume");
        o->set_position(at);
        Box_Collider* box = scene().add_component<Box_Collider>(*o);
        box->is_trigger = true;
        box->size = size;
        scene().add_component<Recorder>(*o);
        scene().finish_creation(*o);
        return *o;
    }

private:
    Test_Engine te_;
};

Rigid_Body& body_of(Object& o) { return *o.get<Rigid_Body>(); }
Recorder& heard(Object& o) { return *o.get<Recorder>(); }

// --- motion ---

TEST(Physics_Motion, impulse_changes_velocity_by_impulse_over_mass_at_once) {
    World w;
    Object& ball = w.ball(Vec3(0, 5, 0), ball_radius, false);
    w.steps(1);
    body_of(ball).add_impulse(Vec3(0.57f, 1.14f, 0.0f));
    EXPECT_TRUE(near(Vec3(10, 20, 0), body_of(ball).velocity()));
    w.steps(1);
    EXPECT_TRUE(near(Vec3(10, 20, 0), body_of(ball).velocity()));
    EXPECT_TRUE(near(Vec3(0.2f, 5.4f, 0.0f), ball.position()));
}

TEST(Physics_Motion, force_changes_velocity_over_the_next_step_only) {
    World w;
    Object& ball = w.ball(Vec3(0, 5, 0), ball_radius, false);
    body_of(ball).add_force(Vec3(0, 0, 2.85f));
    EXPECT_TRUE(near(Vec3(0.0f), body_of(ball).velocity()));
    w.steps(1);
    // dv = F * step / m = 2.85 * 0.02 / 0.057
    EXPECT_TRUE(near(Vec3(0, 0, 1), body_of(ball).velocity()));
    w.steps(3);
    EXPECT_TRUE(near(Vec3(0, 0, 1), body_of(ball).velocity()));
}

TEST(Physics_Motion, drag_divides_velocity_by_one_plus_drag_times_step_each_step) {
    for (const float drag : {0.0f, 0.6f, 3.0f}) {
        SCOPED_TRACE(drag);
        World w;
        Object& ball = w.ball(Vec3(0, 5, 0), ball_radius, false);
        body_of(ball).set_drag(drag);
        body_of(ball).set_velocity(Vec3(0, 0, 20));
        w.steps(25);
        EXPECT_NEAR(body_of(ball).velocity().z, 20.0f / std::pow(1.0f + drag * dt, 25.0f), 1e-4f);
    }
}

TEST(Physics_Motion, gravity_pulls_only_bodies_that_use_it) {
    World w;
    Object& falling = w.ball(Vec3(0, 50, 0));
    Object& floating = w.ball(Vec3(5, 50, 0), ball_radius, false);
    w.steps(10);
    EXPECT_NEAR(body_of(falling).velocity().y, -g * 10 * dt, 1e-4f);
    EXPECT_TRUE(near(Vec3(0.0f), body_of(floating).velocity()));
    EXPECT_TRUE(near(Vec3(5, 50, 0), floating.position()));
}

TEST(Physics_Motion, kinematic_body_is_held_still_and_leaves_at_rest) {
    World w;
    Object& ball = w.ball(Vec3(0, 2, 0));
    Rigid_Body& body = body_of(ball);
    w.steps(5);
    body.set_kinematic(true);
    body.add_impulse(Vec3(0, 1, 0));
    const Vec3 held = ball.position();
    w.steps(10);
    EXPECT_TRUE(near(Vec3(0.0f), body.velocity()));
    EXPECT_TRUE(near(held, ball.position(), 1e-6f));
    // Code moves it; the steps leave it where it was put.
    ball.set_position(Vec3(1, 3, 0));
    w.steps(3);
    EXPECT_TRUE(near(Vec3(1, 3, 0), ball.position(), 1e-6f));

    body.set_kinematic(false);
    w.steps(1);
    EXPECT_NEAR(body.velocity().y, -g * dt, 1e-4f);

    // A strike: held, then released and launched in the same frame.
    body.set_kinematic(true);
    w.steps(1);
    body.set_kinematic(false);
    body.add_impulse(Vec3(0, 0, 0.57f));
    EXPECT_TRUE(near(Vec3(0, 0, 10), body.velocity()));
}

TEST(Physics_Motion, body_moved_by_code_jumps_there_and_keeps_its_velocity) {
    World w;
    Object& ball = w.ball(Vec3(0, 10, 0), ball_radius, false);
    body_of(ball).set_velocity(Vec3(1, 0, 0));
    w.steps(5);
    ball.set_position(Vec3(-3, 4, 2));
    w.steps(1);
    EXPECT_TRUE(near(Vec3(-3 + dt, 4, 2), ball.position()));
    EXPECT_TRUE(near(Vec3(1, 0, 0), body_of(ball).velocity()));
}

TEST(Physics_Motion, scale_and_child_colliders_shape_a_body) {
    World w;
    w.ground();
    // A 1 m box scaled by 2 rests on its 1 m half height.
    Object* crate = w.scene().create_object("Crate");
    crate->set_position(Vec3(0, 3, 0));
    crate->set_local_scale(Vec3(2.0f));
    w.scene().add_component<Rigid_Body>(*crate);
    w.scene().add_component<Box_Collider>(*crate);
    w.scene().finish_creation(*crate);
    // A body whose sphere sits on a child object 0.5 m below it.
    Object* holder = w.scene().create_object("Holder");
    holder->set_position(Vec3(5, 3, 0));
    w.scene().add_component<Rigid_Body>(*holder);
    Object* foot = w.scene().create_object("Foot", holder);
    foot->set_local_position(Vec3(0, -0.5f, 0));
    w.scene().add_component<Sphere_Collider>(*foot)->radius = 0.25f;
    w.scene().finish_creation(*holder);

    w.steps(250);
    EXPECT_NEAR(crate->position().y, 1.0f, 0.01f);
    EXPECT_NEAR(holder->position().y, 0.75f, 0.01f);
    EXPECT_NEAR(foot->position().y, 0.25f, 0.01f);
}

struct Return_Case {
    const char* what;
    float foot_drop;    // the sphere's offset below the body's object (0: on the object itself)
    float new_radius;   // set while switched off; 0 keeps it
    float rest_height;  // of the body's object, settled on the ground
};

// A body switched off (the ball between points) and on again somewhere else: it falls, lands on
// its collider as it is now, hears the ground and passes a volume again, and coming back makes
// nothing anew on the heap.
TEST(Physics_Motion, a_body_switched_off_and_on_again_moves_and_touches_as_its_colliders_are_now) {
    const Return_Case cases[] = {
        {"the same sphere", 0.0f, 0.0f, ball_radius},
        {"a sphere on a child, the body turned meanwhile", 0.5f, 0.0f, 0.5f + ball_radius},
        {"a sphere grown while off", 0.0f, 0.1f, 0.1f},
    };
    for (const Return_Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Object& ground = w.ground();
        Object& gate = w.volume("Gate", Vec3(3, 0.6f, 0), Vec3(1, 0.2f, 1));
        Object* ball = w.scene().create_object("Ball");
        ball->set_tag("Ball");
        ball->set_position(Vec3(0, 1, 0));
        Rigid_Body* body = w.scene().add_component<Rigid_Body>(*ball);
        body->mass = ball_mass;
        Object* foot = c.foot_drop > 0.0f ? w.scene().create_object("Foot", ball) : ball;
        foot->set_local_position(Vec3(0, -c.foot_drop, 0));
        Sphere_Collider* sphere = w.scene().add_component<Sphere_Collider>(*foot);
        sphere->radius = ball_radius;
        w.scene().add_component<Recorder>(*ball);
        w.scene().finish_creation(*ball);
        w.steps(150);
        ASSERT_NEAR(ball->position().y, c.foot_drop + ball_radius, 0.005f);
        ASSERT_EQ(heard(*ball).collisions.size(), 1u);

        ball->set_active(false);
        w.steps(3);
        ball->set_position(Vec3(3, 1.5f, 0));
        ball->set_euler(Vec3(0, 37, 0));
        if (c.new_radius > 0.0f) sphere->radius = c.new_radius;
        ball->set_active(true);
        const long before = test_allocation_count();
        w.steps(1);
        EXPECT_EQ(test_allocation_count() - before, 0);
        w.steps(200);
        EXPECT_NEAR(ball->position().y, c.rest_height, 0.005f);
        EXPECT_NEAR(ball->position().x, 3.0f, 0.01f);
        EXPECT_EQ(heard(*ball).collisions.size(), 2u);
        EXPECT_EQ(heard(ground).collisions.size(), 2u);
        EXPECT_EQ(heard(gate).triggers, std::vector<std::string>{"Ball"});
    }
}

TEST(Physics_Motion, a_ball_put_back_into_the_world_again_and_again_takes_nothing_from_the_heap) {
    // Between points the ball leaves the world and comes back: Bullet's proxy and tree nodes then
    // come from its pool, whatever Bullet would have asked of malloc.
    World w;
    w.ground();
    Object& ball = w.ball(Vec3(0, 0.5f, 0));
    w.steps(60);
    const std::uint64_t before = physics::bullet_heap_allocations();
    for (int point = 0; point < 50; ++point) {
        ball.set_active(false);
        w.steps(2);
        ball.set_position(Vec3(0.1f * static_cast<float>(point % 5), 0.5f, 0));
        ball.set_active(true);
        w.steps(30);  // falls, touches the ground, rests
    }
    EXPECT_EQ(physics::bullet_heap_allocations() - before, 0u);
    EXPECT_NEAR(ball.position().y, ball_radius, 0.005f);
}

// --- bounce and materials ---

struct Bounce_Case {
    float ball;
    float ground;
    bool continuous;
    float expected;  // the pair's bounciness: the larger of the two
};

TEST(Physics_Bounce, ball_dropped_from_one_metre_rises_to_bounciness_squared_metres) {
    const Bounce_Case cases[] = {
        {0.8f, 0.0f, false, 0.8f},
        {0.8f, 0.0f, true, 0.8f},
        {0.5f, 0.3f, false, 0.5f},
        {0.0f, 0.7f, true, 0.7f},
    };
    const float h = 1.0f;
    for (const Bounce_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball " << c.ball << " ground " << c.ground << " continuous "
                                        << c.continuous);
        World w;
        w.ground(c.ground);
        Object& ball = w.ball(Vec3(0, h + ball_radius, 0));
        ball.get<Sphere_Collider>()->bounciness = c.ball;
        body_of(ball).continuous = c.continuous;
        bool rising = false;
        float peak = 0.0f;
        for (int i = 0; i < 200; ++i) {
            w.steps(1);
            const float vy = body_of(ball).velocity().y;
            if (vy > 0.0f) rising = true;
            if (rising) peak = std::max(peak, ball.position().y - ball_radius);
            if (rising && vy < 0.0f) break;
        }
        ASSERT_TRUE(rising);
        // h' = e^2 h for continuous motion. At a fixed step of 0.02 s the rebound leaves at speed
        // u = e * sqrt(2 g h) and Bullet moves it a whole step at u before gravity slows it (+u*dt/2);
        // the fall reaches the ground up to a step late or early (a continuous body then waits at
        // the surface for the rest of its step), worth up to another u*dt/2. So the peak lies
        // within one step of travel at the rebound speed of the ideal height.
        const float expected = c.expected * c.expected * h;
        const float u = c.expected * std::sqrt(2.0f * g * h);
        EXPECT_NEAR(peak, expected, u * dt);
    }
}

TEST(Physics_Contact, a_bounce_reports_one_collision_enter_to_each_side_and_rest_reports_none) {
    World w;
    Object& ground = w.ground();
    Object& ball = w.ball(Vec3(0, 1, 0));
    ball.get<Sphere_Collider>()->bounciness = 0.6f;
    // Down to the first bounce and up to its top (a 1 m drop lands within 25 steps).
    int step = 0;
    for (; step < 100 && body_of(ball).velocity().y <= 0.0f; ++step) w.steps(1);
    for (; step < 100 && body_of(ball).velocity().y > 0.0f; ++step) w.steps(1);
    ASSERT_LT(step, 100) << "the ball did not bounce";
    EXPECT_EQ(heard(ball).collisions, std::vector<std::string>{"Ground"});
    EXPECT_EQ(heard(ground).collisions, std::vector<std::string>{"Ball"});
    // Settled, it stays in contact without new enters.
    w.steps(300);
    const std::size_t settled = heard(ball).collisions.size();
    w.steps(100);
    EXPECT_EQ(heard(ball).collisions.size(), settled);
    EXPECT_NEAR(ball.position().y, ball_radius, 0.002f);
}

// --- trigger volumes ---

TEST(Physics_Trigger, a_volume_reports_one_enter_per_entry_to_both_sides) {
    World w;
    Object& point = w.volume("Point", Vec3(0, 1, 0), Vec3(2, 2, 0.5f));
    Object& ball = w.ball(Vec3(0, 1, -1), ball_radius, false);
    body_of(ball).set_velocity(Vec3(0, 0, 1));
    w.steps(100);  // through the volume and 1 m past it
    EXPECT_EQ(heard(point).triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(heard(ball).triggers, std::vector<std::string>{"Point"});
    // Code puts it back before the volume: a jump, not a pass through.
    ball.set_position(Vec3(0, 1, -1));
    w.steps(1);
    EXPECT_EQ(heard(point).triggers.size(), 1u);
    w.steps(100);
    EXPECT_EQ(heard(point).triggers.size(), 2u);
}

TEST(Physics_Trigger, a_switched_off_volume_reports_nothing) {
    World w;
    Object& off = w.volume("Off", Vec3(0, 1, 0), Vec3(2, 2, 0.5f));
    off.get<Box_Collider>()->set_enabled(false);
    Object* group = w.scene().create_object("Group");
    group->set_active(false);
    w.scene().finish_creation(*group);
    Object& hidden = w.volume("Hidden", Vec3(0, 1, 1), Vec3(2, 2, 0.5f), group);
    Object& ball = w.ball(Vec3(0, 1, -1), ball_radius, false);
    body_of(ball).set_velocity(Vec3(0, 0, 2));
    w.steps(100);
    EXPECT_TRUE(heard(off).triggers.empty());
    EXPECT_TRUE(heard(hidden).triggers.empty());
    EXPECT_TRUE(heard(ball).triggers.empty());
}

TEST(Physics_Trigger, switching_a_volume_on_around_a_resting_body_reports_an_enter) {
    World w;
    Object& strike = w.volume("Strike", Vec3(0, 1, 0), Vec3(1, 1, 1));
    Box_Collider& collider = *strike.get<Box_Collider>();
    collider.set_enabled(false);
    Object& ball = w.ball(Vec3(0, 1, 0));
    body_of(ball).set_kinematic(true);
    w.steps(5);
    EXPECT_TRUE(heard(strike).triggers.empty());
    collider.set_enabled(true);
    w.steps(1);
    EXPECT_EQ(heard(strike).triggers.size(), 1u);
    w.steps(10);
    EXPECT_EQ(heard(strike).triggers.size(), 1u);
    // Switched off it forgets the ball; on again, the ball enters again.
    collider.set_enabled(false);
    collider.set_enabled(true);
    w.steps(1);
    EXPECT_EQ(heard(strike).triggers.size(), 2u);
    // An inactive body takes no part until it is active again.
    ball.set_active(false);
    w.steps(3);
    ball.set_active(true);
    w.steps(1);
    EXPECT_EQ(heard(strike).triggers.size(), 3u);
}

struct Fast_Case {
    float start_z;  // where the ball starts; varies where in a step it crosses
    float yaw;      // of the volume
    bool continuous;
};

TEST(Physics_Trigger, a_fast_ball_cannot_pass_a_thin_volume_unreported) {
    // 6.5 cm ball at 60 m/s moves 1.2 m per step; the volume is 5 cm thick.
    std::vector<Fast_Case> cases;
    for (int k = 0; k < 10; ++k) cases.push_back(Fast_Case{-2.0f - 0.12f * static_cast<float>(k), 0.0f, false});
    cases.push_back(Fast_Case{-2.05f, 35.0f, false});
    cases.push_back(Fast_Case{-2.5f, 35.0f, true});
    cases.push_back(Fast_Case{-2.31f, 0.0f, true});
    for (const Fast_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start_z << " yaw " << c.yaw << " continuous " << c.continuous);
        World w;
        Object& line = w.volume("Line", Vec3(0, 1, 0), Vec3(4, 2, 0.05f));
        line.set_euler(Vec3(0, c.yaw, 0));
        Object& ball = w.ball(Vec3(0, 1, c.start_z), 0.0325f, false);
        body_of(ball).continuous = c.continuous;
        body_of(ball).set_velocity(Vec3(0, 0, 60));
        w.steps(10);
        ASSERT_GT(ball.position().z, 2.0f);
        EXPECT_EQ(heard(line).triggers, std::vector<std::string>{"Ball"});
    }
}

TEST(Physics_Trigger, a_fast_sphere_past_a_box_edge_counts_only_if_it_touches_the_rounded_corner) {
    // The box is 1 m across; a 0.1 m ball flies along x past its top-front edge at 60 m/s.
    // Offset 0.09 on both axes: 0.127 from the edge, outside (though inside the box grown by the
    // radius); offset 0.06: 0.085 from the edge, touching.
    const struct {
        float offset;
        std::size_t enters;
    } cases[] = {{0.09f, 0u}, {0.06f, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        World w;
        Object& box = w.volume("Box", Vec3(0.0f), Vec3(1.0f));
        Object& ball = w.ball(Vec3(-3.0f, 0.5f + c.offset, 0.5f + c.offset), 0.1f, false);
        body_of(ball).set_velocity(Vec3(60, 0, 0));
        w.steps(5);
        EXPECT_EQ(heard(box).triggers.size(), c.enters);
    }
}

TEST(Physics_Trigger, a_body_switched_off_by_an_enter_callback_hears_nothing_more_that_step) {
    World w;
    Object& first = w.volume("First", Vec3(0, 1, 0), Vec3(1, 1, 1));
    Object& second = w.volume("Second", Vec3(0, 1, 0), Vec3(2, 2, 2));
    Object& ball = w.ball(Vec3(0, 1, 0));
    body_of(ball).set_kinematic(true);
    heard(first).on_trigger = [](Object& other) { other.set_active(false); };
    w.steps(1);
    EXPECT_EQ(heard(first).triggers, std::vector<std::string>{"Ball"});
    EXPECT_TRUE(heard(second).triggers.empty());
    EXPECT_TRUE(heard(ball).triggers.empty());
    w.steps(2);
    heard(first).on_trigger = nullptr;
    ball.set_active(true);
    w.steps(1);
    EXPECT_EQ(heard(first).triggers.size(), 2u);
    EXPECT_EQ(heard(second).triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(heard(ball).triggers, (std::vector<std::string>{"First", "Second"}));
}

TEST(Physics_Trigger, a_racket_moved_by_code_strikes_with_its_child_volume_and_jumps_without_sweeping) {
    World w;
    Object& ball = w.ball(Vec3(0, 1, 0));
    body_of(ball).set_kinematic(true);
    Object* racket = w.scene().create_object("Racket");
    racket->set_position(Vec3(3, 1, 0));
    w.scene().add_component<Rigid_Body>(*racket)->kinematic = true;
    w.scene().add_component<Box_Collider>(*racket)->size = Vec3(0.3f, 0.3f, 0.02f);
    w.scene().finish_creation(*racket);
    Object& strike = w.volume("Strike", Vec3(3, 1, 0), Vec3(0.6f, 0.6f, 0.4f), racket);
    w.steps(2);
    EXPECT_TRUE(heard(strike).triggers.empty());  // its own racket does not count
    racket->set_position(Vec3(0, 1, 0));
    w.steps(1);
    EXPECT_EQ(heard(strike).triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(heard(ball).triggers, std::vector<std::string>{"Strike"});
    // Jumps to either side do not sweep over the ball.
    racket->set_position(Vec3(-3, 1, 0));
    w.steps(1);
    racket->set_position(Vec3(3, 1, 0));
    w.steps(1);
    EXPECT_EQ(heard(strike).triggers.size(), 1u);
}

// --- ray casts ---

TEST(Physics_Raycast, the_screen_centre_ray_hits_the_ground_where_geometry_says_unless_something_is_nearer) {
    World w;
    w.ground();
    Object* eye = w.scene().create_object("Eye");
    eye->set_position(Vec3(0, 3, -6));
    eye->set_euler(Vec3(30, 0, 0));  // looking 30 degrees down, toward +z
    Camera* camera = w.scene().add_component<Camera>(*eye);
    w.scene().finish_creation(*eye);
    const Vec2 screen(1280, 720);
    const Ray ray = camera->screen_ray(screen * 0.5f, screen);

    Raycast_Hit hit;
    ASSERT_TRUE(w.physics().raycast(ray.origin, ray.direction, hit));
    ASSERT_NE(hit.object, nullptr);
    EXPECT_EQ(hit.object->tag(), "Ground");
    // 3 m down at 30 degrees: 6 m along the ray, 3 / tan 30 m ahead.
    EXPECT_TRUE(near(Vec3(0, 0, -6 + 3 / std::tan(glm::radians(30.0f))), hit.point, 1e-3f));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);

    // A net across the ray hides the ground; a trigger volume counts as a hit too.
    Object* net = w.scene().create_object("Net");
    net->set_tag("Net");
    net->set_position(Vec3(0, 1, -3));
    w.scene().add_component<Box_Collider>(*net)->size = Vec3(10, 4, 0.1f);
    w.scene().finish_creation(*net);
    Object& cloud = w.volume("Cloud", Vec3(0, 2, -4.5f), Vec3(1, 1, 1));
    ASSERT_TRUE(w.physics().raycast(ray.origin, ray.direction, hit));
    EXPECT_EQ(hit.object, &cloud);
    cloud.set_active(false);
    ASSERT_TRUE(w.physics().raycast(ray.origin, ray.direction, hit));
    EXPECT_EQ(hit.object->tag(), "Net");
    EXPECT_NEAR(hit.point.z, -3.05f, 1e-3f);
    net->get<Box_Collider>()->set_enabled(false);
    ASSERT_TRUE(w.physics().raycast(ray.origin, ray.direction, hit));
    EXPECT_EQ(hit.object->tag(), "Ground");

    // Looking up at an empty sky.
    EXPECT_FALSE(w.physics().raycast(Vec3(0, 3, 0), Vec3(0, 1, 0), hit));
}

// --- stepping through the engine ---

TEST(Physics_Frames, bodies_stand_still_at_time_scale_zero_and_render_between_steps) {
    World w;
    Object& ball = w.ball(Vec3(0, 5, 0), ball_radius, false);
    body_of(ball).set_velocity(Vec3(1, 0, 0));
    w.steps(1);
    w.te().clock().set_time_scale(0.0f);
    w.te().step(30);
    EXPECT_TRUE(near(Vec3(dt, 5, 0), ball.position()));
    w.te().clock().set_time_scale(1.0f);
    for (int frame = 0; frame < 12; ++frame) {
        w.te().step(1);
        const float t = w.physics().interpolation();
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
        // The drawn ball trails the simulated one by the part of a step not yet simulated.
        EXPECT_NEAR(body_of(ball).render_position().x, ball.position().x - (1.0f - t) * dt, 1e-5f);
    }
    // Placed by code: drawn where it was put.
    ball.set_position(Vec3(7, 5, 0));
    EXPECT_TRUE(near(Vec3(7, 5, 0), body_of(ball).render_position()));
}

}  // namespace
}  // namespace deuce
