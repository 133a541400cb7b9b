#pragma once
// A component lives on one object. Engine components (bodies, volumes, renderers, widgets, sound
// sources) and the game's behaviours share this base so scene files can set fields on both.
#include <concepts>
#include <cstdint>
#include <string_view>

#include "platform/handle.h"

namespace deuce {

class Engine;
class Object;
class Scene;
struct Class_Info;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;
    const Class_Info& class_info() const { return *info_; }
    std::string_view class_name() const;
    Handle<Component> handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // The interface layout runs every frame over every object; it tells its components apart by
    // this mark, set by their constructors, instead of a dynamic_cast per component.
    enum class Ui_Kind : std::uint8_t {
        None,
        Canvas,
        Widget,
        Graphic,
        Button,
        Canvas_Group,
        Layout_Group,
        Click_Sound,
        Upright_Widget
    };
    Ui_Kind ui_kind() const { return ui_kind_; }
    // Enabled and its object active: the state in which it takes part in the game.
    bool live() const { return live_; }

    // Physics callbacks reach every component of the object, even disabled ones.
    virtual void on_trigger_enter(Object& /*other*/) {}
    virtual void on_collision_enter(Object& /*other*/) {}

protected:
    Component() = default;
    explicit Component(Ui_Kind kind) : ui_kind_(kind) {}
    // Fields are set and references resolved: the whole scene (or instance) is built.
    virtual void on_create() {}
    // live() changed.
    virtual void on_live_changed(bool /*live*/) {}
    // The object is being destroyed or the scene unloaded; the scene is still intact.
    virtual void on_destroy() {}

private:
    friend class Scene;
    friend class Object;
    void refresh_live();

    Object* object_ = nullptr;
    const Class_Info* info_ = nullptr;
    Handle<Component> handle_;
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
    Ui_Kind ui_kind_ = Ui_Kind::None;
};

// A handle that resolves to this component as its own type (Scene::resolve), for work that may
// outlive it: a callback, a delayed step.
template <class T>
requires std::derived_from<T, Component> Handle<T> handle_of(const T& component) {
    const Handle<Component> h = component.handle();
    return Handle<T>(h.slot, h.generation);
}

}  // namespace deuce
