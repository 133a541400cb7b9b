#pragma once
// Every component class the scene files may name, with its description.
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/behaviour.h"
#include "platform/class_info.h"

namespace deuce {

class Registry {
public:
    // T provides `static void describe(Describer<T>&)`.
    template <class T>
    void add(const char* name) {
        std::unique_ptr<Class_Info> info = std::make_unique<Class_Info>();
        info->name = name;
        info->create = []() -> Component* { return new T(); };
        info->is_behaviour = std::is_base_of_v<Behaviour, T>;
        info->type = &typeid(T);
        Describer<T> d(*info);
        T::describe(d);
        classes_.push_back(std::move(info));
    }
    const Class_Info* find(std::string_view name) const;
    // The description of T's exact class, for components made in code.
    template <class T>
    const Class_Info* find_for() const {
        return find_type(typeid(T));
    }
    const Class_Info* find_type(const std::type_info& type) const;

private:
    std::vector<std::unique_ptr<Class_Info>> classes_;
};

// The engine's own components (bodies, volumes, renderers, widgets, sound sources), each
// subsystem registering its own.
void register_engine_components(Registry& registry);
void register_physics_components(Registry& registry);
void register_audio_components(Registry& registry);
void register_ui_components(Registry& registry);
void register_render_components(Registry& registry);

}  // namespace deuce
