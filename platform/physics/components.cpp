// Rigid_Body and the colliders: what code and scene files see. The world does the work at each step.
#include <algorithm>
#include <cmath>

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics/world.h"
#include "platform/registry.h"

namespace deuce {

namespace physics {

// Tells shapes apart by their dynamic type; whatever is neither a sphere nor a plane counts as a
// box, so a new collider class needs its own test here.
Shape_Kind kind_of(const Collider& collider) {
    if (dynamic_cast<const Sphere_Collider*>(&collider)) return Shape_Kind::Sphere;
    if (dynamic_cast<const Plane_Collider*>(&collider)) return Shape_Kind::Plane;
    return Shape_Kind::Box;
}

// The result is a rigid pose plus world-sized dimensions. The kind comes from the impl, whose
// default is Box, so it must be set before this is called.
Placed_Shape place(const Collider& collider) {
    const Object& o = collider.object();
    const Mat4 m = o.world_matrix();
    // The length of each matrix column is the scale along that axis; lengths are never negative,
    // so a mirrored axis gives the same size as a plain one.
    const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    Placed_Shape p;
    p.kind = collider.impl().kind;
    // The full matrix scales and turns the offset too: center (0, 1, 0) on an unrotated object of
    // scale 2 lands 2 above its position.
    p.pose.position = Vec3(m * Vec4(collider.center, 1.0f));
    p.pose.rotation = o.rotation();
    if (const Box_Collider* box = dynamic_cast<const Box_Collider*>(&collider))
        p.half_extents = glm::max(glm::abs(box->size) * scale * 0.5f, Vec3(1e-4f));
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with scale
    // (1, 2, 3) gives 1.5. The floor of 1e-4 keeps a zero radius from making an empty shape.
    if (const Sphere_Collider* sphere = dynamic_cast<const Sphere_Collider*>(&collider))
        p.radius = std::max(1e-4f, std::fabs(sphere->radius) * std::max(scale.x, std::max(scale.y, scale.z)));
    return p;
}

}  // namespace physics

// --- Rigid_Body ---

Rigid_Body::Rigid_Body() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the public header only
// declares it.
Rigid_Body::~Rigid_Body() = default;

void Rigid_Body::describe(Describer<Rigid_Body>& d) {
    d.field("mass", &Rigid_Body::mass);
    d.field("drag", &Rigid_Body::drag);
    d.field("kinematic", &Rigid_Body::kinematic);
    d.field("use_gravity", &Rigid_Body::use_gravity);
    d.field("continuous", &Rigid_Body::continuous);
}

Vec3 Rigid_Body::velocity() const { return kinematic ? Vec3(0.0f) : impl_->velocity; }

void Rigid_Body::set_velocity(const Vec3& v) {
    if (!kinematic) impl_->velocity = v;
}

void Rigid_Body::set_drag(float d) { drag = d; }

// Setting the state it already has returns early, so a moving dynamic body keeps its velocity and
// pending force.
void Rigid_Body::set_kinematic(bool k) {
    if (k == kinematic) return;
    kinematic = k;
    // Held still: nothing of its old motion survives the hold.
    impl_->velocity = Vec3(0.0f);
    impl_->pending_force = Vec3(0.0f);
}

// Changes the velocity at once, so velocity() shows it before the next step: an impulse of 6 on a
// mass of 2 adds 3. The mass test avoids a division by zero.
void Rigid_Body::add_impulse(const Vec3& impulse) {
    if (!kinematic && mass > 0.0f) impl_->velocity += impulse / mass;
}

// Forces only add up here; velocity() does not show them yet.
void Rigid_Body::add_force(const Vec3& force) {
    if (!kinematic) impl_->pending_force += force;
}

void Rigid_Body::teleport(const Vec3& position) { object().set_position(position); }

// Between the last two steps, unless code has placed the object since (then where it was put).
Vec3 Rigid_Body::render_position() const {
    const Vec3 here = object().position();
    // The comparison is exact on purpose: after a teleport the object differs from
    // synced_position, and blending would draw it sliding from its old place. Otherwise x going
    // from 1.0 to 1.2 at a fraction of 0.25 is drawn at 1.05.
    if (!impl_->in_world || impl_->kinematic_in_world || !impl_->synced || here != impl_->synced_position) return here;
    const float t = engine().physics().interpolation();
    return glm::mix(impl_->previous.position, impl_->current.position, t);
}

// A changed position alone also stops the blend, so a teleported body is drawn with its present
// rotation at once.
Quat Rigid_Body::render_rotation() const {
    const Quat here = object().rotation();
    if (!impl_->in_world || impl_->kinematic_in_world || !impl_->synced || here != impl_->synced_rotation ||
        object().position() != impl_->synced_position)
        return here;
    const float t = engine().physics().interpolation();
    return glm::slerp(impl_->previous.rotation, impl_->current.rotation, t);
}

void Rigid_Body::on_create() {
    impl_->link.object = &object();
    impl_->link.component = this;
    engine().physics().world().add(*this);
}

// The body stays registered while not live; only its overlaps and contacts are dropped.
void Rigid_Body::on_live_changed(bool live) {
    if (!live) engine().physics().world().forget(*this);
}

// The world keeps raw pointers to its components, so this must run before the body is freed.
void Rigid_Body::on_destroy() { engine().physics().world().remove(*this); }

// --- colliders ---

Collider::Collider() : impl_(std::make_unique<Impl>()) {}
Collider::~Collider() = default;

void Collider::on_create() { engine().physics().world().add(*this); }

// Either change marks the role to be worked out again at the next step, while overlaps and
// contacts go at once.
void Collider::on_live_changed(bool live) {
    impl_->dirty = true;
    if (!live) engine().physics().world().forget(*this);
}

void Collider::on_destroy() { engine().physics().world().remove(*this); }

// Registers the inherited fields through each concrete type's own describer, so a field added to
// Collider for scene files belongs here once.
template <class T>
static void describe_collider(Describer<T>& d) {
    d.field("is_trigger", &T::is_trigger);
    d.field("raycast_target", &T::raycast_target);
    d.field("bounciness", &T::bounciness);
    d.field("friction", &T::friction);
    d.field("center", &T::center);
}

void Box_Collider::describe(Describer<Box_Collider>& d) {
    describe_collider(d);
    d.field("size", &Box_Collider::size);
}

void Sphere_Collider::describe(Describer<Sphere_Collider>& d) {
    describe_collider(d);
    d.field("radius", &Sphere_Collider::radius);
}

void Plane_Collider::describe(Describer<Plane_Collider>& d) { describe_collider(d); }

// Collider itself is left out: its constructor is protected and only the concrete shapes can be
// made.
void register_physics_components(Registry& registry) {
    registry.add<Rigid_Body>("Rigid_Body");
    registry.add<Box_Collider>("Box_Collider");
    registry.add<Sphere_Collider>("Sphere_Collider");
    registry.add<Plane_Collider>("Plane_Collider");
}

}  // namespace deuce
