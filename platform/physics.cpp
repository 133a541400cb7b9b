// Placeholder until the Bullet world lands: bodies do not move, nothing collides.
#include "platform/physics.h"

#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace deuce {

struct Physics::World {};
struct Rigid_Body::Impl {
    Vec3 velocity{0.0f};
};
struct Collider::Impl {};

Physics::Physics() : world_(std::make_unique<World>()) {}
Physics::~Physics() = default;
void Physics::step(float) {}
bool Physics::raycast(const Vec3&, const Vec3&, Raycast_Hit&) const { return false; }
float Physics::interpolation() const { return 0.0f; }

Rigid_Body::Rigid_Body() : impl_(std::make_unique<Impl>()) {}
Rigid_Body::~Rigid_Body() = default;
void Rigid_Body::describe(Describer<Rigid_Body>& d) {
    d.field("mass", &Rigid_Body::mass);
    d.field("drag", &Rigid_Body::drag);
    d.field("kinematic", &Rigid_Body::kinematic);
    d.field("use_gravity", &Rigid_Body::use_gravity);
    d.field("continuous", &Rigid_Body::continuous);
}
Vec3 Rigid_Body::velocity() const { return impl_->velocity; }
void Rigid_Body::set_velocity(const Vec3& v) { impl_->velocity = v; }
void Rigid_Body::set_drag(float d) { drag = d; }
void Rigid_Body::set_kinematic(bool k) { kinematic = k; }
void Rigid_Body::add_impulse(const Vec3& j) { impl_->velocity += j / mass; }
void Rigid_Body::add_force(const Vec3& f) { impl_->velocity += f * Physics::fixed_step / mass; }
void Rigid_Body::teleport(const Vec3& p) { object().set_position(p); }
Vec3 Rigid_Body::render_position() const { return object().position(); }
void Rigid_Body::on_create() {}
void Rigid_Body::on_live_changed(bool) {}
void Rigid_Body::on_destroy() {}

Collider::Collider() : impl_(std::make_unique<Impl>()) {}
Collider::~Collider() = default;
void Collider::on_create() {}
void Collider::on_live_changed(bool) {}
void Collider::on_destroy() {}

template <class T>
static void describe_collider(Describer<T>& d) {
    d.field("is_trigger", &T::is_trigger);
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

void register_physics_components(Registry& registry) {
    registry.add<Rigid_Body>("Rigid_Body");
    registry.add<Box_Collider>("Box_Collider");
    registry.add<Sphere_Collider>("Sphere_Collider");
    registry.add<Plane_Collider>("Plane_Collider");
}

}  // namespace deuce
