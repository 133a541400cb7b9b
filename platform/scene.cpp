/*
 * Keeps the tree of objects and runs each frame over their behaviours. Building goes in stages:
 * create_object() and add_component() only link things in, then finish_creation() runs the
 * creation hooks and lets components go live. In a frame, run_starts_and_updates() walks the
 * behaviours, and end_frame() must follow it to admit those added during the walk and to free the
 * objects that destroy() only marked.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace deuce {

Scene::Scene(Engine& engine, int index) : engine_(&engine), index_(index) {
    behaviours_.reserve(1024);
    joining_.reserve(256);
    doomed_.reserve(256);
}

Scene::~Scene() {
    // Every component hears of its end while the whole scene is still intact: disabled first, as
    // when its object is destroyed. Components of a build that failed were never created.
    objects_.for_each([](Object& o, Handle<Object>) {
        for (Component* c : o.component_view_)
            if (c->live_) {
                c->live_ = false;
                c->on_live_changed(false);
            }
    });
    objects_.for_each([](Object& o, Handle<Object>) {
        for (Component* c : o.component_view_)
            if (c->created_) c->on_destroy();
    });
}

Object* Scene::create_object(std::string name, Object* parent) {
    std::unique_ptr<Object> owned = std::make_unique<Object>(*this, std::move(name));
    // Taken before the move below, which hands ownership to objects_.
    Object* object = owned.get();
    object->handle_ = objects_.add(std::move(owned));
    object->parent_ = parent;
    if (parent)
        parent->children_.push_back(object);
    else
        roots_.push_back(object);
    object->active_in_hierarchy_ = object->active_self_ && (parent ? parent->active_in_hierarchy_ : true);
    note_tree_change();
    return object;
}

Component* Scene::add_component(Object& object, const Class_Info& info) {
    Component* component = info.create();
    component->object_ = &object;
    component->info_ = &info;
    // The object owns the component; the scene's own table gets only the pointer, in exchange for
    // a handle.
    object.components_.emplace_back(component);
    object.component_view_.push_back(component);
    component->handle_ = components_.add(component);
    note_tree_change();
    // During the walk of run_starts_and_updates() a new behaviour goes to joining_, so behaviours_
    // does not grow under the loops.
    if (info.is_behaviour) {
        Behaviour* b = static_cast<Behaviour*>(component);
        (updating_ ? joining_ : behaviours_).push_back(b);
    }
    return component;
}

// Parents come before children. created_ is set before the hook and skips components already done,
// so a repeated call does not create twice.
void Scene::create_subtree(Object& root) {
    for (Component* c : root.component_view_) {
        if (c->created_) continue;
        c->created_ = true;
        c->on_create();
    }
    for (Object* child : root.children_) create_subtree(*child);
}

void Scene::enable_subtree(Object& root) {
    for (Component* c : root.component_view_) c->refresh_live();
    for (Object* child : root.children_) enable_subtree(*child);
}

// The order matters: the active state is settled first, then the whole subtree is created before
// any of it is refreshed to live, so a component going live finds its siblings and children
// created.
void Scene::finish_creation(Object& root) {
    root.refresh_active(root.parent_ ? root.parent_->active_in_hierarchy_ : true);
    create_subtree(root);
    enable_subtree(root);
}

Object* Scene::find(std::string_view name) const {
    return objects_.find_first([name](const Object& o) { return !o.pending_destroy_ && o.name_ == name; });
}

// "A/B" looks for A among the roots, then for B among A's children. At each level the first match
// is final: if the first A has no B, the result is null even when a second A has one. An empty
// path gives null.
Object* Scene::find_path(std::string_view path) const {
    const std::vector<Object*>* level = &roots_;
    Object* found = nullptr;
    while (!path.empty()) {
        const std::size_t cut = path.find('/');
        const std::string_view part = path.substr(0, cut);
        found = nullptr;
        for (Object* o : *level)
            if (o->name_ == part) {
                found = o;
                break;
            }
        if (!found) return nullptr;
        level = &found->children_;
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    }
    return found;
}

const Object_Template* Scene::load_template(std::string_view name) { return engine_->load_template(name); }

// Without a delay the object is only marked and queued, so pointers to it hold until end_frame().
// A second call finds the mark and does not queue it again.
void Scene::destroy(Object& object, float delay) {
    if (delay > 0.0f) {
        // The clock gets a handle, not a pointer, because the object may be gone before the delay
        // ends; destroy_now() then finds nothing.
        engine_->clock().schedule_destroy(object.handle(), delay);
        return;
    }
    if (object.pending_destroy_) return;
    object.pending_destroy_ = true;
    doomed_.push_back(object.handle());
    note_tree_change();
}

void Scene::destroy_now(Handle<Object> handle) {
    if (Object* o = resolve_object(handle)) destroy(*o, 0.0f);
}

void Scene::note_live_change(Component&) { note_tree_change(); }

void Scene::run_starts_and_updates() {
    updating_ = true;
    // Starts first, in scene-file order, then updates; a behaviour enabled during this frame's
    // updates starts next frame.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->live() && !b->started_) {
            b->started_ = true;
            b->start();
        }
    }
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->live() && b->started_) b->update();
    }
    updating_ = false;
}

void Scene::unlink(Object& object) {
    note_tree_change();
    std::vector<Object*>& list = object.parent_ ? object.parent_->children_ : roots_;
    // std::remove keeps the order of the remaining siblings, on which the first-match searches
    // depend.
    list.erase(std::remove(list.begin(), list.end(), &object), list.end());
}

void Scene::destroy_subtree(Object& object) {
    // Children go first, last one to first. Each call unlinks its child from this list, which is
    // what ends the loop.
    while (!object.children_.empty()) {
        Object* child = object.children_.back();
        destroy_subtree(*child);
    }
    for (Component* c : object.component_view_) {
        if (c->live_) {
            // Cleared before the hook, so the component already reads as not live inside it.
            c->live_ = false;
            c->on_live_changed(false);
        }
        if (c->created_) c->on_destroy();
        engine_->clock().stop_all(*c);
        components_.remove(c->handle_);
        if (c->info_->is_behaviour) {
            Behaviour* b = static_cast<Behaviour*>(c);
            behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), b), behaviours_.end());
            joining_.erase(std::remove(joining_.begin(), joining_.end(), b), joining_.end());
        }
    }
    // Must come before the removal below, as it still reads the object's parent.
    unlink(object);
    // The object itself goes last: it owns the components freed above.
    objects_.remove(object.handle_);
}

void Scene::end_frame() {
    for (Behaviour* b : joining_) behaviours_.push_back(b);
    joining_.clear();
    // Indexed, with the size read anew each time, because an on_destroy hook may call destroy()
    // and append to doomed_; those objects go in the same pass. One already freed with its parent
    // no longer resolves and is skipped.
    for (std::size_t i = 0; i < doomed_.size(); ++i)
        if (Object* o = resolve_object(doomed_[i])) destroy_subtree(*o);
    doomed_.clear();
}

}  // namespace deuce

#include "platform/scene_loader.h"

namespace deuce {

bool Scene::load(const std::filesystem::path& file, std::string& error) { return load_scene_file(*this, file, error); }

// A failure is logged here and comes back as null, so callers must test the result.
Object* Scene::instantiate(const Object_Template& object_template, const Vec3& position) {
    std::string error;
    Object* o = build_instance(*this, object_template, position, error);
    if (!o) log_error("scene", "cannot build an instance: %s", error.c_str());
    return o;
}

Object* Scene::instantiate_inactive(const Object_Template& object_template, const Vec3& position) {
    std::string error;
    Object* o = build_inactive_instance(*this, object_template, position, error);
    if (!o) log_error("scene", "cannot build an instance: %s", error.c_str());
    return o;
}

Object* Scene::instantiate(const Object_Template& object_template) {
    std::string error;
    Object* o = build_instance(*this, object_template, error);
    if (!o) log_error("scene", "cannot build an instance: %s", error.c_str());
    return o;
}

}  // namespace deuce
