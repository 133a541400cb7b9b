#pragma once
// Rigid-body physics on Bullet: a fixed step of 0.02 s of game time, gravity (0, -9.81, 0).
//
// Components (all set from scene files):
//   Rigid_Body    mass, linear drag (v <- v / (1 + drag * step) each step), kinematic flag, gravity flag
//   Box_Collider, Sphere_Collider, Plane_Collider
//                 a shape on the object; with is_trigger it is a trigger volume that reports enters
//                 instead of colliding. bounciness and friction form its material. raycast_target false
//                 keeps it out of ray casts (a judge volume that must not hide what lies behind it).
// A collider without a Rigid_Body on its object or above it is static. Disabling a collider
// component, or deactivating its object, takes it out of the world. Callbacks reach every component on
// the object (Component::on_trigger_enter / on_collision_enter), disabled behaviours included.
//
// Moving things by code: before each step, kinematic bodies, static colliders and trigger volumes
// take their objects' current world placement; a dynamic body whose object was moved since the last
// step jumps there and keeps its velocity. After each step dynamic bodies write their placement back.
//
// Bodies: the non-trigger colliders on a body's object and on its descendants (that carry no body of
// their own) form its shape, placed as they stand when the body enters the world; later moves of
// those child objects relative to the body are not followed. Planes are static only. Object scale
// multiplies box sizes and sphere radii (the largest axis for spheres). A continuous body with a
// single collider is stopped where its sweep first meets a solid, so it cannot tunnel through a net.
//
// Materials: a contact bounces with the larger bounciness of the two colliders and rubs with the
// geometric mean of their frictions (sqrt(a * b)). A body's material is that of its first collider.
// A bounce returns bounciness times the approach speed the body had before the step's gravity and
// forces; approaches slower than 0.2 m/s do not bounce (Bullet's resting threshold).
//
// Trigger volumes are tested by hand each step against the solid sphere and box colliders of live
// bodies (kinematic ones included). A sphere is swept from where it stood at the start of the step
// to where it ends, in the volume's frame as the volume stands now, so a fast ball cannot pass a thin
// volume unreported; a box body is tested where it stands after the step. A volume moved by code
// jumps (it does not sweep over what lay between), so it should be thicker than it moves in a step;
// one riding on a dynamic body is placed where its object stood at the start of the step. Plane
// volumes hold everything behind the plane. A body never triggers volumes on its own object or below.
// One enter per entry: a body that stays inside reports nothing more; after leaving, a new entry
// reports again. A volume switched off forgets who was inside, so switching it on with a body inside
// reports an enter at the next step. The enter reaches the volume's components with the body's object
// and the body's components with the volume's object.
//
// Callbacks run inside step(), after Bullet has finished it, so behaviours may change anything;
// changes to the world (bodies switched off or on, kinematic changes, impulses, moves) take effect
// from the next step. An object deactivated or destroyed by an earlier callback hears nothing more.
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Object;

struct Raycast_Hit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Object* object = nullptr;  // the collider's object; its tag() says what was hit
};

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    static constexpr float fixed_step = 0.02f;
    // One fixed step: moves bodies and delivers trigger and collision callbacks.
    void step(float seconds);
    // Nearest hit of every live collider that is a raycast target, triggers included, with no distance limit.
    bool raycast(const Vec3& origin, const Vec3& direction, Raycast_Hit& hit) const;
    // Fraction of a step since the last one, for drawing bodies between steps.
    float interpolation() const;
    // The engine sets it after its fixed steps each frame (0..1).
    void set_interpolation(float fraction);

    struct World;
    World& world() { return *world_; }

private:
    std::unique_ptr<World> world_;
};

class Rigid_Body : public Component {
public:
    static void describe(Describer<Rigid_Body>& d);
    Rigid_Body();
    ~Rigid_Body() override;

    float mass = 1.0f;       // kilograms
    float drag = 0.0f;       // linear drag
    bool kinematic = false;  // held still; moved only by code
    bool use_gravity = true;
    bool continuous = false;  // sweep small fast bodies so they cannot tunnel

    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    void set_drag(float d);
    void set_kinematic(bool k);
    // A kinematic body is held still: its velocity reads 0, impulses and forces on it are ignored,
    // and it leaves kinematic at rest.
    // Delta v = impulse / mass, at once.
    void add_impulse(const Vec3& impulse);
    // Delta v = force * step / mass, at the next step.
    void add_force(const Vec3& force);
    // Moves the body (and its object) at once, keeping its velocity.
    void teleport(const Vec3& position);
    // Where rendering should draw it (between the last two steps).
    Vec3 render_position() const;
    Quat render_rotation() const;

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

protected:
    void on_create() override;
    void on_live_changed(bool live) override;
    void on_destroy() override;

private:
    std::unique_ptr<Impl> impl_;
};

class Collider : public Component {
public:
    ~Collider() override;
    bool is_trigger = false;
    bool raycast_target = true;  // false: ray casts pass through it
    float bounciness = 0.0f;     // 0..1
    float friction = 0.5f;
    Vec3 center{0.0f};  // offset in the object's frame

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

protected:
    Collider();
    void on_create() override;
    void on_live_changed(bool live) override;
    void on_destroy() override;

private:
    std::unique_ptr<Impl> impl_;
};

class Box_Collider : public Collider {
public:
    static void describe(Describer<Box_Collider>& d);
    Vec3 size{1.0f};  // full extents in the object's frame (before its scale)
};

class Sphere_Collider : public Collider {
public:
    static void describe(Describer<Sphere_Collider>& d);
    float radius = 0.5f;
};

// An infinite plane through the object, facing its +y.
class Plane_Collider : public Collider {
public:
    static void describe(Describer<Plane_Collider>& d);
};

}  // namespace deuce
