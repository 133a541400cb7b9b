#pragma once
// Scene objects: a name, a tag, an active flag, a transform node and components.
// Deactivating an object deactivates its whole subtree.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace deuce {

class Component;
class Scene;

class Object {
public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool has_tag(std::string_view tag) const { return tag_ == tag; }

    // Own flag, and the effective state (own flag and every ancestor's).
    bool active_self() const { return active_self_; }
    bool active() const { return active_in_hierarchy_; }
    void set_active(bool active);

    // --- transform node ---
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Keeps the world placement unless keep_world is false (then the local values stay).
    // Putting a node under itself or one of its descendants is refused and logged.
    void set_parent(Object* parent, bool keep_world = true);
    Object* find_child(std::string_view name) const;

    const Vec3& local_position() const { return local_position_; }
    void set_local_position(const Vec3& p);
    const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q);
    Vec3 local_euler() const;
    void set_local_euler(const Vec3& degrees);
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s);

    Vec3 position() const;  // world
    void set_position(const Vec3& world);
    Quat rotation() const;  // world
    void set_rotation(const Quat& world);
    Vec3 euler() const;  // world, each angle in [0, 360)
    void set_euler(const Vec3& degrees);
    Vec3 forward() const;  // world +z of this node
    Vec3 right() const;
    Vec3 up() const;
    // Turns +z toward the point, with world up.
    void look_at(const Vec3& point);
    Mat4 world_matrix() const;
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;

    // --- components ---
    const std::vector<Component*>& components() const { return component_view_; }
    template <class T>
    T* get() const {
        for (Component* c : component_view_)
            if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_children() const;
    Component* get(std::string_view class_name) const;

    Scene& scene() const { return *scene_; }
    Handle<Object> handle() const { return handle_; }
    bool pending_destroy() const { return pending_destroy_; }
    // "Parent/Child/Grandchild" from the scene root.
    std::string path() const;

private:
    friend class Scene;
    void refresh_active(bool parent_active);
    // After a change of this node's placement or parent: it and its subtree work theirs out anew.
    void mark_world_dirty();
    void update_world() const;

    Scene* scene_;
    std::string name_;
    std::string tag_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool pending_destroy_ = false;
    Handle<Object> handle_;

    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    // World placement, kept until this node or one above it changes. A dirty node's whole
    // subtree is dirty too, so marking can stop at the first node already dirty.
    mutable Mat4 world_matrix_{1.0f};
    mutable Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool world_dirty_ = true;

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Component*> component_view_;
};

template <class T>
T* Object::get_in_children() const {
    if (T* t = get<T>()) return t;
    for (Object* child : children_)
        if (T* t = child->get_in_children<T>()) return t;
    return nullptr;
}

}  // namespace deuce
