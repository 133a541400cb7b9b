#pragma once
// Inside the physics layer: the Bullet world and what each component keeps in it.
// Only platform/physics*.cpp include this; Bullet never reaches a game header.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics.h"
#include "platform/physics/geometry.h"

namespace deuce {

namespace physics {

// What a Bullet collision object stands for, reached through its user pointer.
struct Link {
    Object* object = nullptr;        // whose components hear of contacts
    Component* component = nullptr;  // the body or static collider; a contact counts while it is live
    float bounciness = 0.0f;
    float friction = 0.5f;
    // What gravity, forces and drag added to a dynamic body's velocity just before this step.
    btVector3 step_dv{0, 0, 0};
};

// Material of a touching pair: the livelier bounce wins; friction is the geometric mean, so a
// frictionless surface stays frictionless whatever touches it.
float combined_bounciness(float a, float b);
float combined_friction(float a, float b);

// Bullet's world, with our material rule applied to every contact just before it is solved.
// A bounce sends a body back at bounciness times the speed it approached with before this step's
// gravity and forces: Bullet finds the contact a step after the body reached the surface, and
// reflecting the speed gained since then would bounce it higher than its material says.
class Dynamics_World : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void solveConstraints(btContactSolverInfo& info) override;

protected:
    // Continuous bodies are stopped at their time of impact (integrateTransforms); Bullet's extra
    // speculative contacts would never be solved here (only touching contacts are), and they
    // reallocate their list at every hit.
    void createPredictiveContacts(btScalar) override {}
};

enum class Role : unsigned char {
    Off,        // not in the world
    Trigger,    // a volume tested by hand against bodies, never solved
    Static,     // a Bullet collision object of its own, moved when its object moves
    Body_Part,  // part of the shape of the nearest Rigid_Body on its object or above
};

// A shape of a body in the body object's frame, for trigger tests.
struct Body_Shape {
    Placed_Shape local;
};

}  // namespace physics

struct Collider::Impl {
    physics::Shape_Kind kind = physics::Shape_Kind::Box;
    physics::Role role = physics::Role::Off;
    bool dirty = true;             // role to be worked out again at the next step
    bool placed_trigger = false;   // is_trigger as last seen
    Rigid_Body* body = nullptr;    // Body_Part: the owner; Trigger: the body it rides on, if any
    physics::Placed_Shape placed;  // Static and Trigger: where it was put at the last step
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static
    physics::Link link;
};

struct Rigid_Body::Impl {
    bool dirty = true;  // shape to be built again at the next step
    bool in_world = false;
    bool kinematic_in_world = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<physics::Body_Shape> trigger_shapes;
    physics::Link link;
    Vec3 velocity{0.0f};
    Vec3 pending_force{0.0f};
    physics::Pose start;     // at the start of the step running now (after any teleport)
    physics::Pose previous;  // at the end of the step before the last one
    physics::Pose current;   // at the end of the last step
    // The object's world placement as the last step wrote it; anything else means code moved it.
    Vec3 synced_position{0.0f};
    Quat synced_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool synced = false;
};

struct Physics::World {
    World();
    ~World();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics::Dynamics_World dynamics{&dispatcher, &broadphase, &solver, &configuration};

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float interpolation = 0.0f;
    bool roles_dirty = true;

    // Every created component, live or not, in creation order (which keeps callbacks in a fixed order).
    std::vector<Rigid_Body*> bodies;
    std::vector<Collider*> colliders;

    struct Overlap {
        Collider* volume;
        Rigid_Body* body;
        bool seen;
    };
    struct Contact {
        Object* a;
        Object* b;
        Component* guard_a;
        Component* guard_b;
        bool seen;
    };
    enum class Event_Kind : unsigned char { Trigger, Collision };
    struct Event {
        Event_Kind kind;
        Object* a;  // Trigger: the volume's object; Collision: one side
        Object* b;  // Trigger: the body's object; Collision: the other side
        Component* guard_a;
        Component* guard_b;
    };
    std::vector<Overlap> overlaps;
    std::vector<Contact> contacts;
    std::vector<Event> events;
    std::vector<physics::Body_Shape> parts;  // build_body's scratch list

    void add(Rigid_Body& body);
    void remove(Rigid_Body& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    // A component left the game: its overlaps and contacts are forgotten at once.
    void forget(const Component& component);

    void step(float seconds);
    bool raycast(const Vec3& origin, const Vec3& direction, Raycast_Hit& hit) const;

private:
    void update_roles();
    void update_statics();
    void update_triggers();
    void update_bodies(float seconds);
    void build_body(Rigid_Body& body);
    void take_out(Rigid_Body& body);
    void take_out(Collider& collider);
    void write_back();
    void find_contacts();
    void find_overlaps();
    void deliver();
};

namespace physics {
// The collider's shape placed where its object stands now (scale applied to its size).
Placed_Shape place(const Collider& collider);
Shape_Kind kind_of(const Collider& collider);
}  // namespace physics

}  // namespace deuce
