#pragma once
// A scene: the tree of objects loaded from one scene file, with their components.
// The tree is never changed while it is walked: instances join and destroyed objects leave
// at the end of the frame.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/slot_pool.h"

namespace deuce {

class Behaviour;
class Component;
class Engine;
struct Class_Info;
struct Object_Template;

class Scene {
public:
    Scene(Engine& engine, int index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    int index() const { return index_; }

    // Builds the scene from its file; false with one message naming file, object and field.
    bool load(const std::filesystem::path& file, std::string& error);

    // --- objects made in code ---
    Object* create_object(std::string name, Object* parent = nullptr);
    Component* add_component(Object& object, const Class_Info& info);
    template <class T>
    T* add_component(Object& object);
    // Runs creation (awake) and enabling for a subtree built in code. Scene files do this themselves.
    void finish_creation(Object& root);

    // First object with this name anywhere in the scene, active or not.
    Object* find(std::string_view name) const;
    // "Parent/Child" from the root.
    Object* find_path(std::string_view path) const;
    const std::vector<Object*>& roots() const { return roots_; }

    // A template from the resource folder (assets/templates/NAME.xml), loaded once per run.
    const Object_Template* load_template(std::string_view name);
    // Builds an instance at a world position; it is created (awake) now and updates from next frame.
    Object* instantiate(const Object_Template& object_template, const Vec3& position);
    // The same at the template's own placement.
    Object* instantiate(const Object_Template& object_template);
    // Built switched off, for pools made ahead of use: created (awake) now, enabled and started
    // only once it is activated.
    Object* instantiate_inactive(const Object_Template& object_template, const Vec3& position);
    // At the end of this frame, or after delay seconds of game time.
    void destroy(Object& object, float delay = 0.0f);

    // The component a handle names, as the type the handle was made for (handle_of); nullptr once
    // it is destroyed.
    template <class T>
    requires std::derived_from<T, Component> T* resolve(Handle<T> handle) const {
        return dynamic_cast<T*>(components_.get(Handle<Component>(handle)));
    }
    Object* resolve_object(Handle<Object> handle) const { return objects_.get(handle); }
    int behaviour_count() const { return static_cast<int>(behaviours_.size()); }

    // --- engine side ---
    void run_starts_and_updates();
    void end_frame();
    void destroy_now(Handle<Object> object);
    void note_live_change(Component& component);
    // Counts changes to the tree's shape and liveness (objects made, moved, switched, destroyed;
    // components added or turning live or not), so walks of the whole tree can be kept until it changes.
    std::uint64_t tree_changes() const { return tree_changes_; }
    void note_tree_change() { ++tree_changes_; }

private:
    friend class Object;
    friend class Scene_Loader;
    void create_subtree(Object& root);
    void enable_subtree(Object& root);
    void destroy_subtree(Object& object);
    void unlink(Object& object);

    Engine* engine_;
    int index_;
    std::vector<Object*> roots_;
    std::uint64_t tree_changes_ = 0;
    Slot_Pool<Object> objects_;
    Slot_Pool<Component, Component*> components_;
    // Scene-file order; instances are appended at the end of the frame they were made in.
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> joining_;
    std::vector<Handle<Object>> doomed_;
    bool updating_ = false;
};

}  // namespace deuce
