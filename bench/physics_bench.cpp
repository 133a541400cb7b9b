// Cost of one physics step on a court like the match scene's: the ground and walls, the net, 20
// trigger volumes, two kinematic rackets moved by code with strike volumes on child objects, and one
// fast ball bouncing around. Also counts heap allocations per step once warmed up (operator new and
// Bullet's own allocator), which should be zero.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "bench/alloc_counter.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

std::atomic<long> bullet_allocations{0};

void* counted_alloc(std::size_t size) {
    bullet_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void counted_free(void* p) { std::free(p); }

// Bullet's allocator must be set before Bullet allocates anything.
const bool bullet_counted = [] {
    btAlignedAllocSetCustom(counted_alloc, counted_free);
    return true;
}();

using namespace deuce;

class Court {
public:
    Court() : engine_(Engine_Options{}), scene_(engine_, -1) {
        Object* ground = scene_.create_object("Ground");
        ground->set_tag("Ground");
        Plane_Collider* plane = scene_.add_component<Plane_Collider>(*ground);
        plane->bounciness = 1.0f;
        plane->friction = 0.0f;
        finish(*ground);
        // Walls keep the ball in play; perfectly bouncy so it never settles.
        wall(Vec3(0, 5, -14), Vec3(16, 10, 1));
        wall(Vec3(0, 5, 14), Vec3(16, 10, 1));
        wall(Vec3(-8, 5, 0), Vec3(1, 10, 28));
        wall(Vec3(8, 5, 0), Vec3(1, 10, 28));
        wall(Vec3(0, 0.5f, 0), Vec3(10.97f, 0.914f, 0.05f));  // the net
        // Point and fault volumes: a grid over both halves, thin and tall.
        for (int i = 0; i < 20; ++i) {
            const float x = -4.0f + 2.0f * static_cast<float>(i % 5);
            const float z = -10.0f + 5.0f * static_cast<float>(i / 5) + (i / 5 >= 2 ? 2.5f : 0.0f);
            volume(Vec3(x, i % 2 ? 0.05f : 1.5f, z), Vec3(1.9f, i % 2 ? 0.1f : 3.0f, 2.0f), nullptr);
        }
        rackets_[0] = racket(Vec3(0, 1, -10));
        rackets_[1] = racket(Vec3(0, 1, 10));

        ball_ = scene_.create_object("Ball");
        ball_->set_tag("Ball");
        ball_->set_position(Vec3(0, 1.5f, -6));
        Rigid_Body* body = scene_.add_component<Rigid_Body>(*ball_);
        body->mass = 0.057f;
        body->continuous = true;
        Sphere_Collider* sphere = scene_.add_component<Sphere_Collider>(*ball_);
        sphere->radius = 0.0335f;
        sphere->bounciness = 1.0f;
        sphere->friction = 0.0f;
        finish(*ball_);
        body->set_velocity(Vec3(9, 6, 31));
    }

    void step() {
        t_ += Physics::fixed_step;
        rackets_[0]->set_position(Vec3(3.0f * std::sin(t_ * 2.1f), 1, -10));
        rackets_[1]->set_position(Vec3(3.0f * std::sin(t_ * 1.7f + 1.0f), 1, 10));
        engine_.physics().step(Physics::fixed_step);
    }

    Vec3 ball_position() const { return ball_->position(); }

private:
    void finish(Object& o) { scene_.finish_creation(o); }

    void wall(const Vec3& at, const Vec3& size) {
        Object* o = scene_.create_object("Wall");
        o->set_position(at);
        Box_Collider* box = scene_.add_component<Box_Collider>(*o);
        box->size = size;
        box->bounciness = 1.0f;
        box->friction = 0.0f;
        finish(*o);
    }

    Object* volume(const Vec3& at, const Vec3& size, Object* parent) {
        Object* o = scene_.create_object("Volume", parent);
        o->set_position(at);
        Box_Collider* box = scene_.add_component<Box_Collider>(*o);
        box->size = size;
        box->is_trigger = true;
        finish(*o);
        return o;
    }

    Object* racket(const Vec3& at) {
        Object* o = scene_.create_object("Racket");
        o->set_position(at);
        scene_.add_component<Rigid_Body>(*o)->kinematic = true;
        scene_.add_component<Box_Collider>(*o)->size = Vec3(0.3f, 0.3f, 0.03f);
        finish(*o);
        volume(at, Vec3(1.2f, 1.4f, 0.6f), o);
        return o;
    }

    Engine engine_;
    Scene scene_;
    Object* rackets_[2] = {nullptr, nullptr};
    Object* ball_ = nullptr;
    float t_ = 0.0f;
};

void physics_step(benchmark::State& state) {
    benchmark::DoNotOptimize(bullet_counted);
    Court court;
    // Warm up: Bullet's pools, contact caches and our lists reach their working sizes.
    for (int i = 0; i < 500; ++i) court.step();
    const long new_before = deuce_allocation_count();
    const long bullet_before = bullet_allocations.load();
    long steps = 0;
    while (state.KeepRunning()) {
        court.step();
        ++steps;
    }
    benchmark::DoNotOptimize(court.ball_position());
    const double per_step = steps > 0 ? 1.0 / static_cast<double>(steps) : 0.0;
    state.counters["new_per_step"] = static_cast<double>(deuce_allocation_count() - new_before) * per_step;
    state.counters["bullet_allocs_per_step"] =
        static_cast<double>(bullet_allocations.load() - bullet_before) * per_step;
}
BENCHMARK(physics_step);

}  // namespace

BENCHMARK_MAIN();
