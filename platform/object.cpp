/*
 * Keeps one node of the scene tree: its links, its effective active state and its world placement.
 * Setters store local values only and mark the subtree dirty; the next read of a world value works
 * it out, asking the parent first, and keeps it. Activity runs the other way, pushed down from the
 * changed node at once by refresh_active. A node without a parent is listed in the scene's roots
 * instead, so set_parent has to move it between the two lists.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace deuce {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// Defined here because the header only forward-declares Component, and destroying the owned
// components needs the full type.
Object::~Object() = default;

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

// A node's own flag survives its parent being switched off: a child with its flag off stays off
// when the parent comes back, one with its flag on returns. Components are told only when the
// effective state flips, and before the children are visited.
void Object::refresh_active(bool parent_active) {
    const bool now = parent_active && active_self_;
    if (now != active_in_hierarchy_) {
        active_in_hierarchy_ = now;
        scene_->note_tree_change();
        for (Component* c : component_view_) c->refresh_live();
    }
    for (Object* child : children_) child->refresh_active(active_in_hierarchy_);
}

void Object::set_parent(Object* parent, bool keep_world) {
    if (parent == parent_) return;
    // A node under itself would make the tree a loop (endless recursion in every world query).
    for (const Object* at = parent; at; at = at->parent_)
        if (at == this) {
            log_error("scene", "cannot put '%s' under '%s', which is inside it", path().c_str(),
                      parent->path().c_str());
            return;
        }
    // Read while the old parent is still linked; afterwards the same calls would answer for the
    // new one. Scale is not carried over: an object of local scale 1 moved from the root to a
    // parent of scale 2 becomes twice as large.
    const Vec3 world_pos = position();
    const Quat world_rot = rotation();
    if (parent_) {
        std::vector<Object*>& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        scene_->unlink(*this);
    }
    parent_ = parent;
    scene_->note_tree_change();
    // The rotation() call above left this node clean. If it stayed clean under a dirty parent,
    // later marking would stop at that parent and never reach it.
    mark_world_dirty();
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        scene_->roots_.push_back(this);
    }
    if (keep_world) {
        set_position(world_pos);
        set_rotation(world_rot);
    }
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

Object* Object::find_child(std::string_view name) const {
    for (Object* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Object::set_local_position(const Vec3& p) {
    local_position_ = p;
    mark_world_dirty();
}
void Object::set_local_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    mark_world_dirty();
}
Vec3 Object::local_euler() const { return euler_from_quat(local_rotation_); }
void Object::set_local_euler(const Vec3& degrees) {
    local_rotation_ = quat_from_euler(degrees);
    mark_world_dirty();
}
void Object::set_local_scale(const Vec3& s) {
    local_scale_ = s;
    mark_world_dirty();
}

void Object::mark_world_dirty() {
    if (world_dirty_) return;
    world_dirty_ = true;
    for (Object* child : children_) child->mark_world_dirty();
}

// Points are scaled, then turned, then moved: with scale 2, yaw 90 and position (0, 0, 5), the
// point (0, 0, 1) becomes (0, 0, 2), (2, 0, 0) and finally (2, 0, 5). Asking the parent cleans
// every ancestor first, so no clean node is left below a dirty one. Rotation is kept apart from
// the matrix, whose axes also carry scale.
void Object::update_world() const {
    const Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                       glm::scale(Mat4(1.0f), local_scale_);
    world_matrix_ = parent_ ? parent_->world_matrix() * local : local;
    world_rotation_ = parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
    world_dirty_ = false;
}

Mat4 Object::world_matrix() const {
    if (world_dirty_) update_world();
    return world_matrix_;
}

Vec3 Object::position() const { return parent_ ? parent_->transform_point(local_position_) : local_position_; }

void Object::set_position(const Vec3& world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
    mark_world_dirty();
}

Quat Object::rotation() const {
    if (world_dirty_) update_world();
    return world_rotation_;
}

void Object::set_rotation(const Quat& world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    mark_world_dirty();
}

Vec3 Object::euler() const { return euler_from_quat(rotation()); }
void Object::set_euler(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
Vec3 Object::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Object::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Object::up() const { return rotation() * Vec3(0, 1, 0); }

// A target straight along +x gives yaw 90; one equally far up and ahead gives pitch -45, negative
// because positive pitch tilts down. A point closer than 1e-6 has no usable direction and leaves
// the rotation alone. The clamp keeps rounding from handing asin a value just past 1, which would
// yield NaN.
void Object::look_at(const Vec3& point) {
    const Vec3 d = point - position();
    const float length = glm::length(d);
    if (length < 1e-6f) return;
    const Vec3 f = d / length;
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    const float pitch = glm::degrees(-std::asin(glm::clamp(f.y, -1.0f, 1.0f)));
    set_rotation(quat_from_euler(Vec3(pitch, yaw, 0.0f)));
}

Vec3 Object::transform_point(const Vec3& local) const { return Vec3(world_matrix() * Vec4(local, 1.0f)); }

// Needs an invertible matrix, so no scale from this node up to the root may be zero.
Vec3 Object::inverse_transform_point(const Vec3& world) const {
    return Vec3(glm::inverse(world_matrix()) * Vec4(world, 1.0f));
}

Component* Object::get(std::string_view class_name) const {
    for (Component* c : component_view_)
        if (c->class_name() == class_name) return c;
    return nullptr;
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

}  // namespace deuce
