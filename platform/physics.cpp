// The physics step: Bullet moves bodies and solves contacts; trigger volumes, ray casts and the
// callbacks are ours (see platform/physics.h for the rules).
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics/bullet_pool.h"
#include "platform/physics/world.h"

namespace deuce {

namespace physics {

// The livelier of the two surfaces decides, so a ball of 0.8 on a floor of 0 still bounces at 0.8.
float combined_bounciness(float a, float b) { return std::max(a, b); }
// Geometric mean: 0.4 against 0.9 gives 0.6, and one side at 0 makes the pair frictionless. Each
// factor is clamped before the product, because two negative values would otherwise multiply to a
// positive one.
float combined_friction(float a, float b) { return std::sqrt(std::max(0.0f, a) * std::max(0.0f, b)); }

// Velocity of the material at a world point, spin included. Static colliders are plain collision
// objects, so the upcast gives null and they count as standing still.
static btVector3 velocity_at(const btCollisionObject* o, const btVector3& world_point) {
    const btRigidBody* body = btRigidBody::upcast(o);
    if (!body) return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(world_point - body->getCenterOfMassPosition());
}

// Bullet calls this inside stepSimulation, once contacts are found and before they are solved. It
// writes our own material rules into the contact points, then lets the base class solve with them.
void Dynamics_World::solveConstraints(btContactSolverInfo& info) {
    btDispatcher* d = getDispatcher();
    const int count = d->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const Link* a = static_cast<const Link*>(m->getBody0()->getUserPointer());
        const Link* b = static_cast<const Link*>(m->getBody1()->getUserPointer());
        // A manifold with a side that carries no Link keeps the friction and restitution Bullet
        // worked out itself.
        if (!a || !b) continue;
        const float bounce = combined_bounciness(a->bounciness, b->bounciness);
        const float friction = combined_friction(a->friction, b->friction);
        // Velocity that update_bodies gave the two bodies for this step through gravity, forces
        // and drag, taken as a minus b to match the relative velocity below.
        const btVector3 added = a->step_dv - b->step_dv;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            btManifoldPoint& point = m->getContactPoint(p);
            point.m_combinedFriction = friction;
            // Bullet bounces at restitution times the approach speed it sees now; scale the
            // restitution so the result is bounce times the approach speed before this step.
            const btVector3& n = point.m_normalWorldOnB;
            const btVector3 relative = velocity_at(m->getBody0(), point.getPositionWorldOnA()) -
                                       velocity_at(m->getBody1(), point.getPositionWorldOnB());
            // The normal points from body 1 towards body 0, so a negative dot product means
            // closing in; the sign is turned to make approach positive.
            const btScalar approach_now = -relative.dot(n);
            // A ball falling at 5.0 of which this step added 0.2 has added.dot(n) = -0.2, so it
            // approached at 4.8 before. With bounce 0.8 the restitution becomes 0.8 * 4.8 / 5.0 =
            // 0.768, and the rebound is 0.768 * 5.0 = 3.84, which is 0.8 * 4.8.
            const btScalar approach_before = approach_now + added.dot(n);
            btScalar restitution = bounce;
            // Corrected only when this step's forces sped up the approach. A ball at rest
            // approaches at 0.2 now and 0 before, so it gets restitution 0 and gravity alone
            // cannot make it hop.
            if (approach_now > 0 && approach_before < approach_now)
                restitution = approach_before > 0 ? bounce * approach_before / approach_now : 0;
            point.m_combinedRestitution = restitution;
        }
    }
    // Has to come last: the solver reads the friction and restitution written above.
    btDiscreteDynamicsWorld::solveConstraints(info);
}

static btVector3 to_bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
static Vec3 from_bt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// Bullet's quaternion takes w last while Quat takes it first; the conversion back below reorders
// it the same way.
static btTransform to_bt(const Pose& p) {
    return btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w), to_bt(p.position));
}
static Pose from_bt(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return Pose{from_bt(t.getOrigin()), Quat(q.w(), q.x(), q.y(), q.z())};
}
// Exact comparison on purpose: update_statics uses it to notice even the smallest move.
static bool same(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }
static bool same_size(const Placed_Shape& a, const Placed_Shape& b) {
    return a.kind == b.kind && a.half_extents == b.half_extents && a.radius == b.radius;
}
static Pose pose_of(const Object& o) { return Pose{o.position(), o.rotation()}; }
// Compares axis by axis, so the tolerance is a small cube around b and not a sphere.
static bool near(const Vec3& a, const Vec3& b, float tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}
// A body's part worked out again after its body moved differs from the last time by rounding only.
static bool nearly_same_part(const Placed_Shape& a, const Placed_Shape& b) {
    constexpr float tolerance = 1e-5f;
    // q and -q are the same rotation, hence the absolute value. For unit quaternions the dot
    // product is the cosine of half the angle between them, so a tolerance of 1e-5 lets through a
    // turn of about half a degree.
    const float turn = std::abs(glm::dot(a.pose.rotation, b.pose.rotation));
    return a.kind == b.kind && near(a.pose.position, b.pose.position, tolerance) && turn >= 1.0f - tolerance &&
           near(a.half_extents, b.half_extents, tolerance) && std::abs(a.radius - b.radius) <= tolerance;
}

// The caller owns the result and must keep it alive as long as a Bullet object points at it.
// Placement is not part of the shape: a plane is made facing up through its own origin, and the
// pose set on its object tilts and moves it.
static std::unique_ptr<btCollisionShape> make_shape(const Placed_Shape& p) {
    switch (p.kind) {
        case Shape_Kind::Box: {
            std::unique_ptr<btBoxShape> box = std::make_unique<btBoxShape>(to_bt(p.half_extents));
            // Bullet rounds boxes by their margin; a thin box (a net) needs a thinner one.
            const float thinnest = std::min(p.half_extents.x, std::min(p.half_extents.y, p.half_extents.z));
            // A quarter of the thinnest half extent, at most 0.04: a half thickness of 0.02 gets a
            // margin of 0.005, while one of 0.5 would get 0.125 and is held at 0.04.
            box->setMargin(std::min(0.04f, 0.25f * thinnest));
            return box;
        }
        case Shape_Kind::Sphere:
            return std::make_unique<btSphereShape>(p.radius);
        case Shape_Kind::Plane:
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

// Searches the object itself first and then upwards, so a collider belongs to the nearest body
// above it. Null means no body, which makes a solid collider static.
static Rigid_Body* owner_body(Object& object) {
    for (Object* o = &object; o; o = o->parent())
        if (Rigid_Body* b = o->get<Rigid_Body>()) return b;
    return nullptr;
}

// Closer than this a pair counts as touching (Bullet keeps contact points a little apart too).
constexpr float touch_distance = 0.002f;
// The limit raycast starts from; it shrinks with each hit found.
constexpr float ray_length = 10000.0f;

}  // namespace physics

using physics::Placed_Shape;
using physics::Pose;
using physics::Role;
using physics::Shape_Kind;

Physics::World::World() {
    dynamics.setGravity(btVector3(0, 0, 0));  // gravity, forces and drag are applied per body, before each step
    btContactSolverInfo& info = dynamics.getSolverInfo();
    // Push bodies out of each other without adding speed, so bounces keep the height their
    // material predicts.
    info.m_splitImpulse = 1;
    // Zero applies the split impulse at any depth of penetration, not just to deep ones.
    info.m_splitImpulsePenetrationThreshold = 0.0f;
    // Share of the penetration that one step tries to remove.
    info.m_erp2 = 0.8f;
    // Starting capacities, not limits: they keep the vectors from growing during play in usual
    // scenes.
    bodies.reserve(64);
    colliders.reserve(256);
    overlaps.reserve(128);
    contacts.reserve(128);
    events.reserve(128);
    parts.reserve(16);
}

// Bullet's objects belong to the components' Impl, so whatever is still registered has to leave
// the dynamics world before that world is destroyed.
Physics::World::~World() {
    for (Rigid_Body* b : bodies) take_out(*b);
    for (Collider* c : colliders) take_out(*c);
}

// The list holds plain pointers, so remove() has to run before the component goes away. Setting
// roles_dirty makes the next step look at all colliders again, since some at or below this object
// may now be parts of this body.
void Physics::World::add(Rigid_Body& body) {
    // Room for a body's usual few parts now, so its first build (often when its object is first
    // switched on, mid-match) does not grow them.
    body.impl().shapes.reserve(4);
    body.impl().trigger_shapes.reserve(4);
    bodies.push_back(&body);
    roles_dirty = true;
}

void Physics::World::remove(Rigid_Body& body) {
    take_out(body);
    forget(body);
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &body), bodies.end());
    // No collider may keep a pointer to the body that is going away. Former parts are set to Off
    // directly, and the dirty flag lets update_roles find them a new owner or make them static in
    // the next step.
    for (Collider* c : colliders) {
        Collider::Impl& ci = c->impl();
        if (ci.body != &body) continue;
        ci.body = nullptr;
        ci.dirty = true;
        if (ci.role == Role::Body_Part) ci.role = Role::Off;
    }
    roles_dirty = true;
}

// The collider gets its role, and a static one its Bullet object, in update_roles of the next
// step.
void Physics::World::add(Collider& collider) {
    collider.impl().kind = physics::kind_of(collider);
    collider.impl().dirty = true;
    colliders.push_back(&collider);
}

void Physics::World::remove(Collider& collider) {
    // forget() is needed as well, because take_out() drops the records of triggers but not the
    // contacts of a static collider.
    take_out(collider);
    forget(collider);
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &collider), colliders.end());
}

// Drops what is remembered of a component's touches, so if it comes back still touching, the pair
// is reported as new. For a solid body part the contact names the body and not the collider.
void Physics::World::forget(const Component& component) {
    overlaps.erase(
        std::remove_if(overlaps.begin(), overlaps.end(),
                       [&component](const Overlap& o) { return o.volume == &component || o.body == &component; }),
        overlaps.end());
    contacts.erase(
        std::remove_if(contacts.begin(), contacts.end(),
                       [&component](const Contact& c) { return c.guard_a == &component || c.guard_b == &component; }),
        contacts.end());
    // Callbacks still queued in this step lose it too (marked, not erased: delivery is walking them).
    for (Event& e : events)
        if (e.guard_a == &component || e.guard_b == &component) e.guard_a = nullptr;
}

// Leaves the Bullet body and its shapes in place, so build_body can use them again. Calling it for
// a body already out does nothing.
void Physics::World::take_out(Rigid_Body& body) {
    Rigid_Body::Impl& bi = body.impl();
    if (!bi.in_world) return;
    dynamics.removeRigidBody(bi.body.get());
    bi.in_world = false;
}

// Undoes what the current role set up and ends at Off. It reads ci.role and ci.body, so both must
// still hold their old values when it is called.
void Physics::World::take_out(Collider& collider) {
    Collider::Impl& ci = collider.impl();
    switch (ci.role) {
        case Role::Static:
            // Out of the world first, then the object, then the shape it points at.
            dynamics.removeCollisionObject(ci.object.get());
            ci.object.reset();
            ci.shape.reset();
            break;
        case Role::Body_Part:
            // The part stays in the body's Bullet shape until update_bodies rebuilds the body.
            if (ci.body) ci.body->impl().dirty = true;
            break;
        case Role::Trigger:
            forget(collider);
            break;
        case Role::Off:
            break;
    }
    ci.role = Role::Off;
}

// Gives each changed collider one role: a trigger, a static object of its own, a part of the
// nearest body, or nothing while it is not live. It runs first in a step because the later passes
// go by these roles.
void Physics::World::update_roles() {
    for (Collider* c : colliders) {
        Collider::Impl& ci = c->impl();
        // is_trigger is a plain field that code may flip without telling the world, so it is
        // compared with the value seen last time.
        if (!roles_dirty && !ci.dirty && ci.placed_trigger == c->is_trigger) continue;
        ci.dirty = false;
        ci.placed_trigger = c->is_trigger;
        Rigid_Body* owner = physics::owner_body(c->object());
        Role role = Role::Off;
        if (c->live()) {
            if (c->is_trigger)
                role = Role::Trigger;
            else if (!owner)
                role = Role::Static;
            else if (ci.kind != Shape_Kind::Plane)
                role = Role::Body_Part;
            else
                log_warning("physics", "plane collider on '%s' is part of a body; planes are static only",
                            c->object().path().c_str());
        }
        // With role and owner unchanged the Bullet objects stay as they are; a move or a new size
        // is left to update_statics.
        if (role == ci.role && owner == ci.body) continue;
        // Must come before ci.body changes. When a collider passes from body A to body B, this
        // marks A for rebuilding and the switch below marks B.
        take_out(*c);
        ci.body = owner;
        ci.role = role;
        ci.link.object = &c->object();
        ci.link.component = c;
        switch (role) {
            case Role::Static:
                ci.placed = physics::place(*c);
                ci.shape = physics::make_shape(ci.placed);
                ci.object = std::make_unique<btCollisionObject>();
                ci.object->setCollisionShape(ci.shape.get());
                ci.object->setWorldTransform(physics::to_bt(ci.placed.pose));
                // Bullet keeps this address and the contact code reads it back, so the Link must
                // stay where it is while the object is in the world.
                ci.object->setUserPointer(&ci.link);
                dynamics.addCollisionObject(ci.object.get());
                break;
            case Role::Body_Part:
                owner->impl().dirty = true;
                break;
            case Role::Trigger:
                ci.placed = physics::place(*c);
                break;
            case Role::Off:
                break;
        }
    }
    roles_dirty = false;
}

// Lets static colliders and triggers follow their objects, which code may move at any time.
// Material is copied on each step, so a change of bounciness or friction counts from the next
// step.
void Physics::World::update_statics() {
    for (Collider* c : colliders) {
        Collider::Impl& ci = c->impl();
        if (ci.role == Role::Trigger) {
            // Triggers have no Bullet object; this placement is what body_touches tests against.
            ci.placed = physics::place(*c);
            continue;
        }
        if (ci.role != Role::Static) continue;
        ci.link.bounciness = c->bounciness;
        ci.link.friction = c->friction;
        const Placed_Shape now = physics::place(*c);
        if (!physics::same_size(now, ci.placed)) {
            // Taken out before the shape changes, because assigning ci.shape frees the one the
            // object still points at, and added again so that Bullet takes up the new size.
            dynamics.removeCollisionObject(ci.object.get());
            ci.shape = physics::make_shape(now);
            ci.object->setCollisionShape(ci.shape.get());
            ci.object->setWorldTransform(physics::to_bt(now.pose));
            dynamics.addCollisionObject(ci.object.get());
        } else if (!physics::same(now.pose, ci.placed.pose)) {
            ci.object->setWorldTransform(physics::to_bt(now.pose));
        }
        ci.placed = now;
    }
}

// Gathers the body's parts in its own frame and makes a new Bullet body only when they differ from
// the last build. The body is left out of the world; update_bodies puts it back with its placement
// and mass.
void Physics::World::build_body(Rigid_Body& body) {
    take_out(body);
    Rigid_Body::Impl& bi = body.impl();
    bi.dirty = false;
    const Pose body_pose = physics::pose_of(body.object());
    const Pose to_body = physics::inverse(body_pose);
    // A scratch list shared by all bodies, cleared here so that its capacity is used again.
    parts.clear();
    for (Collider* c : colliders) {
        const Collider::Impl& ci = c->impl();
        if (ci.role != Role::Body_Part || ci.body != &body) continue;
        Placed_Shape local = physics::place(*c);
        // For an unturned body at (2, 0, 0), a collider at (2, 1, 0) becomes a part at (0, 1, 0).
        local.pose = physics::compose(to_body, local.pose);
        parts.push_back(physics::Body_Shape{local});
    }
    // Switched off and on again with the same parts (the ball between points): the Bullet body and
    // its shapes are kept, so coming back makes nothing anew.
    bool same_parts = bi.body != nullptr && parts.size() == bi.trigger_shapes.size();
    // Parts are compared in the order the colliders were registered, so the same parts in another
    // order count as different.
    for (std::size_t i = 0; same_parts && i < parts.size(); ++i)
        same_parts = physics::nearly_same_part(parts[i].local, bi.trigger_shapes[i].local);
    if (same_parts) return;

    // The old Bullet body points at these shapes until it is replaced further down, which is why
    // take_out() comes first.
    bi.shapes.clear();
    bi.trigger_shapes.clear();
    bi.compound.reset();
    for (const physics::Body_Shape& part : parts) {
        bi.shapes.push_back(physics::make_shape(part.local));
        bi.trigger_shapes.push_back(part);
    }
    bi.link.object = &body.object();
    bi.link.component = &body;

    btCollisionShape* shape = nullptr;
    // One collider sitting exactly on the body's origin is used directly; a part that is shifted
    // or turned needs a compound to hold its pose.
    const bool single = bi.shapes.size() == 1 && bi.trigger_shapes[0].local.pose.position == Vec3(0.0f) &&
                        bi.trigger_shapes[0].local.pose.rotation == Quat(1.0f, 0.0f, 0.0f, 0.0f);
    // trigger_shapes stays empty here although shapes gets an entry. That keeps the body out of
    // find_overlaps and lets the next same_parts test compare 0 with 0.
    if (bi.shapes.empty()) {
        // A body without colliders still falls and carries forces; it touches nothing.
        bi.shapes.push_back(std::make_unique<btEmptyShape>());
        shape = bi.shapes.back().get();
    } else if (single) {
        shape = bi.shapes[0].get();
    } else {
        // The compound only refers to its children; bi.shapes owns them.
        bi.compound = std::make_unique<btCompoundShape>();
        for (std::size_t i = 0; i < bi.shapes.size(); ++i)
            bi.compound->addChildShape(physics::to_bt(bi.trigger_shapes[i].local.pose), bi.shapes[i].get());
        shape = bi.compound.get();
    }
    if (body.mass <= 0.0f)
        log_warning("physics", "body on '%s' has mass %g; using 1 kg", body.object().path().c_str(),
                    static_cast<double>(body.mass));
    if (body.continuous && bi.compound)
        log_warning("physics", "body on '%s' has several colliders; only single-collider bodies sweep",
                    body.object().path().c_str());
    // Mass and kinematic flags are set as it enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
    // Drag is applied by update_bodies, so Bullet must not damp the motion a second time.
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    bi.body = std::make_unique<btRigidBody>(info);
    bi.body->setUserPointer(&bi.link);
    // Keeps the body from falling asleep; a sleeping body would ignore the velocity set for it
    // before a step.
    bi.body->setActivationState(DISABLE_DEACTIVATION);
    // Bullet also solves contacts that are still apart ("speculative"), and bounces them early, short
    // of the gap: a ball would lose up to gap / step of its rebound. Only touching contacts are solved.
    bi.body->setContactProcessingThreshold(physics::touch_distance);
}

// Readies the bodies for Bullet: dead ones leave the world, changed ones are rebuilt, new ones
// enter, those moved by code jump, and the rest get their velocity for this step.
void Physics::World::update_bodies(float seconds) {
    for (Rigid_Body* b : bodies) {
        Rigid_Body::Impl& bi = b->impl();
        if (!b->live()) {
            take_out(*b);
            // Makes the body take its object's placement when it is switched on again.
            bi.synced = false;
            continue;
        }
        if (bi.dirty || !bi.body) build_body(*b);
        const bool kinematic = b->kinematic;
        // Mass and the kinematic flag are set on entry, so a changed flag sends the body out and
        // in again.
        if (bi.in_world && bi.kinematic_in_world != kinematic) take_out(*b);
        btRigidBody& rb = *bi.body;
        const Pose here = physics::pose_of(b->object());
        if (!bi.in_world) {
            const float mass = b->mass > 0.0f ? b->mass : 1.0f;
            if (kinematic) {
                rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // Mass 0 makes a body immovable to Bullet's solver, so contacts cannot push it.
                rb.setMassProps(0, btVector3(0, 0, 0));
            } else {
                btVector3 inertia(0, 0, 0);
                const btCollisionShape* shape = rb.getCollisionShape();
                // An empty shape has no inertia to offer, so a solid ball of radius 0.1 stands in:
                // 0.4 * mass * 0.1 * 0.1 = 0.004 * mass. Zero would keep the body from turning.
                if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
                    shape->calculateLocalInertia(mass, inertia);
                else
                    inertia = btVector3(1, 1, 1) * (0.004f * mass);  // a 10 cm ball's
                rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                rb.setMassProps(mass, inertia);
            }
            rb.updateInertiaTensor();
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setWorldTransform(physics::to_bt(here));
            rb.setInterpolationWorldTransform(physics::to_bt(here));
            dynamics.addRigidBody(&rb);
            // After addRigidBody, which gives a body the world's gravity.
            rb.setGravity(btVector3(0, 0, 0));
            bi.in_world = true;
            bi.kinematic_in_world = kinematic;
            bi.synced = false;
            bi.previous = bi.current = here;
        }
        btVector3 centre;
        btScalar radius = 0;
        rb.getCollisionShape()->getBoundingSphere(centre, radius);
        // Bullet sweeps a body that moves farther than this in one step. A bounding radius of 0.1
        // gives 0.05, which at 60 steps a second means faster than 3 metres a second; 0 turns the
        // sweep off.
        rb.setCcdMotionThreshold(b->continuous ? 0.5f * radius : 0.0f);
        rb.setCcdSweptSphereRadius(b->continuous ? 0.5f * radius : 0.0f);
        // The first collider gives the body its material.
        bi.link.bounciness = 0.0f;
        // These values stay for a body without solid colliders. Otherwise the part registered
        // earliest replaces them.
        bi.link.friction = 0.5f;
        for (const Collider* c : colliders)
            if (c->impl().role == Role::Body_Part && c->impl().body == b) {
                bi.link.bounciness = c->bounciness;
                bi.link.friction = c->friction;
                break;
            }
        if (kinematic) {
            // Moved by code only: it takes its object's placement, and no sweep joins a jump.
            bi.link.step_dv = btVector3(0, 0, 0);
            bi.velocity = Vec3(0.0f);
            // Dropped rather than saved up, or the forces would all strike at once when the body
            // stops being kinematic.
            bi.pending_force = Vec3(0.0f);
            rb.setWorldTransform(physics::to_bt(here));
            // With start equal to current, body_touches sweeps a path of length zero.
            bi.start = bi.previous = bi.current = here;
            continue;
        }
        // Exact comparison works because write_back stores what the object itself returned. An
        // object that code left alone therefore matches to the last bit.
        if (!bi.synced || here.position != bi.synced_position || here.rotation != bi.synced_rotation) {
            // Code moved the object since the last step: jump there, keep the velocity.
            rb.setWorldTransform(physics::to_bt(here));
            rb.setInterpolationWorldTransform(physics::to_bt(here));
            bi.previous = bi.current = here;
        }
        // Where this step's path begins, after any jump: body_touches sweeps from here and
        // write_back makes it the previous pose.
        bi.start = physics::from_bt(rb.getWorldTransform());
        Vec3 v = bi.velocity;
        if (b->use_gravity) v += gravity * seconds;
        v += bi.pending_force * (seconds / (b->mass > 0.0f ? b->mass : 1.0f));
        bi.pending_force = Vec3(0.0f);
        // Dividing instead of subtracting means drag can slow a body but not turn it round,
        // however long the step. Drag 0.6 at 1/60 s divides by 1.01.
        v /= 1.0f + b->drag * seconds;
        // The whole change made above, drag included; solveConstraints takes it out again to find
        // the speed before the step.
        bi.link.step_dv = physics::to_bt(v - bi.velocity);
        bi.velocity = v;
        rb.setLinearVelocity(physics::to_bt(v));
    }
}

// Hands Bullet's result to the objects and keeps the velocity after contacts as the base for the
// next step. Kinematic bodies are skipped, since code owns their placement.
void Physics::World::write_back() {
    for (Rigid_Body* b : bodies) {
        Rigid_Body::Impl& bi = b->impl();
        if (!bi.in_world || bi.kinematic_in_world) continue;
        const btRigidBody& rb = *bi.body;
        const Pose now = physics::from_bt(rb.getWorldTransform());
        Object& o = b->object();
        o.set_position(now.position);
        o.set_rotation(now.rotation);
        // Read back from the object rather than taken from now: the object may return a slightly
        // rounded value, and that difference would look like a move by code in the next step.
        bi.synced_position = o.position();
        bi.synced_rotation = o.rotation();
        bi.synced = true;
        bi.previous = bi.start;
        bi.current = now;
        bi.velocity = physics::from_bt(rb.getLinearVelocity());
    }
}

// Reports a pair of objects when it starts touching and stays silent while it goes on. Pairs are
// matched in either order, since Bullet may swap the two sides between steps.
void Physics::World::find_contacts() {
    for (Contact& c : contacts) c.seen = false;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const physics::Link* a = static_cast<const physics::Link*>(m->getBody0()->getUserPointer());
        const physics::Link* b = static_cast<const physics::Link*>(m->getBody1()->getUserPointer());
        // Two colliders of the same object do not collide as far as callbacks go.
        if (!a || !b || a->object == b->object) continue;
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= physics::touch_distance;
        if (!touching) continue;
        bool known = false;
        for (Contact& c : contacts)
            if ((c.a == a->object && c.b == b->object) || (c.a == b->object && c.b == a->object)) {
                c.seen = true;
                known = true;
                break;
            }
        if (known) continue;
        contacts.push_back(Contact{a->object, b->object, a->component, b->component, true});
        events.push_back(Event{Event_Kind::Collision, a->object, b->object, a->component, b->component});
    }
    // Pairs that parted are forgotten, so their next touch is reported again.
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), [](const Contact& c) { return !c.seen; }),
                   contacts.end());
}

// Does any shape of the body touch the volume during this step? A sphere is swept along its path
// in the volume's frame as it stands now: a volume that code moved (a racket put back home) jumps,
// it does not sweep over whatever lay between.
static bool body_touches(const Collider::Impl& volume, const Rigid_Body::Impl& body) {
    const Placed_Shape& v = volume.placed;
    // Radius around the volume's centre that encloses it; -1 marks a plane, which has no bounds
    // and skips the quick tests below.
    const float volume_reach = v.kind == Shape_Kind::Box      ? glm::length(v.half_extents)
                               : v.kind == Shape_Kind::Sphere ? v.radius
                                                              : -1.0f;
    for (const physics::Body_Shape& s : body.trigger_shapes) {
        const Pose now = physics::compose(body.current, s.local.pose);
        if (s.local.kind == Shape_Kind::Sphere) {
            const Pose then = physics::compose(body.start, s.local.pose);
            if (volume_reach >= 0.0f) {
                // Farther apart than the path is long: no need for the exact test.
                const float path = glm::length(now.position - then.position);
                // No point of the path is farther from its end than its length. With reach 0.5,
                // radius 0.1 and path 0.3, a sphere ending more than 0.9 away cannot have touched.
                if (glm::length(now.position - v.pose.position) > volume_reach + s.local.radius + path) continue;
            }
            const Vec3 a = physics::inverse_transform(v.pose, then.position);
            const Vec3 b = physics::inverse_transform(v.pose, now.position);
            if (physics::swept_sphere_hits(v, a, b, s.local.radius)) return true;
        } else if (s.local.kind == Shape_Kind::Box) {
            // Boxes are tested where they ended the step, without a sweep.
            Placed_Shape box = s.local;
            box.pose = now;
            if (volume_reach >= 0.0f &&
                glm::length(now.position - v.pose.position) > volume_reach + glm::length(box.half_extents))
                continue;
            if (physics::box_touches(box, v)) return true;
        }
    }
    return false;
}

// The trigger counterpart of find_contacts, testing each trigger against each body in the world,
// kinematic ones too. An event is queued only when a body enters.
void Physics::World::find_overlaps() {
    for (Overlap& o : overlaps) o.seen = false;
    for (Collider* c : colliders) {
        const Collider::Impl& ci = c->impl();
        if (ci.role != Role::Trigger) continue;
        for (Rigid_Body* b : bodies) {
            const Rigid_Body::Impl& bi = b->impl();
            // A trigger that belongs to a body does not react to that same body.
            if (!bi.in_world || bi.trigger_shapes.empty() || ci.body == b) continue;
            if (!body_touches(ci, bi)) continue;
            bool known = false;
            for (Overlap& o : overlaps)
                if (o.volume == c && o.body == b) {
                    o.seen = true;
                    known = true;
                    break;
                }
            if (known) continue;
            overlaps.push_back(Overlap{c, b, true});
            events.push_back(Event{Event_Kind::Trigger, &c->object(), &b->object(), c, b});
        }
    }
    overlaps.erase(std::remove_if(overlaps.begin(), overlaps.end(), [](const Overlap& o) { return !o.seen; }),
                   overlaps.end());
}

// Every component of `to` hears of `other`, until `to` goes inactive or is destroyed.
static void tell(Object& to, Object& other, bool trigger) {
    const std::vector<Component*>& list = to.components();
    // Goes by index and asks for the size each time, because a callback may add components and so
    // move the list's storage.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!to.active() || to.pending_destroy()) return;
        if (trigger)
            list[i]->on_trigger_enter(other);
        else
            list[i]->on_collision_enter(other);
    }
}

// Runs the callbacks after both searches are finished, so game code may switch things off without
// disturbing them. Both objects of a pair are told, a before b.
void Physics::World::deliver() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        // Cleared by forget() when an earlier callback of this step switched either side off.
        if (!e.guard_a || !e.guard_b) continue;
        const bool trigger = e.kind == Event_Kind::Trigger;
        tell(*e.a, *e.b, trigger);
        tell(*e.b, *e.a, trigger);
    }
    events.clear();
}

// The order matters: roles decide what the next two passes touch, velocities must be set before
// Bullet moves anything, and objects get their new placement before overlaps are tested and
// callbacks look at them.
void Physics::World::step(float seconds) {
    update_roles();
    update_statics();
    update_bodies(seconds);
    // Zero substeps makes Bullet take one step of exactly this length instead of splitting time
    // into its own fixed steps.
    dynamics.stepSimulation(seconds, 0);
    write_back();
    events.clear();
    find_contacts();
    find_overlaps();
    deliver();
}

// Places each collider afresh instead of using the last step's state, so it sees objects moved
// since then. Triggers can be hit too if they are ray cast targets. When nothing is hit, hit is
// left as it was.
bool Physics::World::raycast(const Vec3& origin, const Vec3& direction, Raycast_Hit& hit) const {
    const float length = glm::length(direction);
    // Written this way round so that a NaN length is refused along with zero.
    if (!(length > 0.0f)) return false;
    const Vec3 d = direction / length;
    float best = physics::ray_length;
    bool found = false;
    for (const Collider* c : colliders) {
        if (!c->live() || !c->raycast_target) continue;
        physics::Ray_Hit h;
        // best goes in as the limit, so a hit that comes back is taken as the nearest so far
        // without comparing again.
        if (!physics::ray_hits(physics::place(*c), origin, d, best, h)) continue;
        best = h.distance;
        found = true;
        hit.point = origin + d * h.distance;
        hit.normal = h.normal;
        hit.distance = h.distance;
        hit.object = &c->object();
    }
    return found;
}

// Before any Bullet object of the process: blocks from the default allocator must never reach the pool.
static const bool bullet_pool_installed = (physics::install_bullet_pool(), true);

// The comma puts the pool in place before World creates its Bullet members. This covers a Physics
// built during static initialisation of another source file, which may run before the constant
// above is set.
Physics::Physics() : world_((physics::install_bullet_pool(), std::make_unique<World>())) {}
Physics::~Physics() = default;
void Physics::step(float seconds) { world_->step(seconds); }
bool Physics::raycast(const Vec3& origin, const Vec3& direction, Raycast_Hit& hit) const {
    return world_->raycast(origin, direction, hit);
}
float Physics::interpolation() const { return world_->interpolation; }
// Held to 0..1, so 1.5 is stored as 1.
void Physics::set_interpolation(float fraction) { world_->interpolation = std::clamp(fraction, 0.0f, 1.0f); }

}  // namespace deuce
