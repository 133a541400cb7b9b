#pragma once
// One description per component class: its authored fields, references and operations by name.
// The scene loader and delayed calls both read it, so a name can never mean two things.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace deuce {

class Object;

// What a field assignment may ask of the loader: object paths and assets.
class Load_Context {
public:
    virtual ~Load_Context() = default;
    // Path from the scene root ("Court/Net") or, with a leading "./", from the object being loaded.
    virtual Object* resolve_object(std::string_view path) = 0;
    virtual Engine& engine() = 0;
};

struct Field_Info {
    std::string name;
    std::string type;  // for error messages: "int", "float", "object", "Sound_Source list", ...
    // Parses text into the component; returns false and fills error on bad text.
    std::function<bool(Component&, std::string_view text, Load_Context&, std::string& error)> assign;
    // References resolve after every object of the scene exists.
    bool is_reference = false;
};

using Operation = void (Component::*)();

struct Operation_Info {
    std::string name;
    Operation method;
};

struct Class_Info {
    std::string name;
    std::function<Component*()> create;
    std::vector<Field_Info> fields;
    std::vector<Operation_Info> operations;
    bool is_behaviour = false;
    const std::type_info* type = nullptr;

    const Field_Info* field(std::string_view name) const;
    // -1 when the class has no such operation.
    int operation_index(std::string_view name) const;
};

// Text parsing shared by the field setters.
bool parse_int(std::string_view text, int& out);
bool parse_float(std::string_view text, float& out);
bool parse_bool(std::string_view text, bool& out);
bool parse_vec3(std::string_view text, Vec3& out);
bool parse_color(std::string_view text, Color& out);  // "r g b [a]" 0..1, or "#rrggbb[aa]"
// Items separated by ';', trimmed.
std::vector<std::string_view> split_list(std::string_view text);

// Component references, alone or in a list (Object* is not one: objects have their own field kinds).
template <class V>
inline constexpr bool is_component_pointer = false;
template <class C>
inline constexpr bool is_component_pointer<C*> = std::is_base_of_v<Component, C>;
template <class V>
inline constexpr bool is_component_pointer_list = false;
template <class C>
inline constexpr bool is_component_pointer_list<std::vector<C*>> = std::is_base_of_v<Component, C>;

// Builds a Class_Info from member pointers: d.field("Delay_Intro", &Game_Manager::Delay_Intro).
// A field that is not a direct member (one element of an array member, say) is reached through a
// projection instead, any callable that gives the field from the component:
//     d.field("Price_Ball", [](Store_Script& s) -> int& { return s.shelf(Ball).price; });
template <class T>
class Describer {
public:
    explicit Describer(Class_Info& info) : info_(info) {}

    template <class Access>
    requires std::is_invocable_v<Access&, T&> && std::is_lvalue_reference_v<std::invoke_result_t<Access&, T&>>
    void field(const char* name, Access access) {
        using V = std::remove_reference_t<std::invoke_result_t<Access&, T&>>;
        auto at = [access](Component& c) -> V& { return std::invoke(access, static_cast<T&>(c)); };
        if constexpr (std::is_same_v<V, int>)
            scalar(name, "int", at, parse_int);
        else if constexpr (std::is_same_v<V, float>)
            scalar(name, "float", at, parse_float);
        else if constexpr (std::is_same_v<V, bool>)
            scalar(name, "bool", at, parse_bool);
        else if constexpr (std::is_same_v<V, Vec3>)
            scalar(name, "vector", at, parse_vec3);
        else if constexpr (std::is_same_v<V, Color>)
            scalar(name, "colour", at, parse_color);
        else if constexpr (std::is_same_v<V, std::string>)
            text(name, at);
        else if constexpr (std::is_enum_v<V>)
            enumeration(name, at);
        else if constexpr (std::is_same_v<V, std::vector<float>>)
            list(name, "float list", at, parse_float);
        else if constexpr (std::is_same_v<V, std::vector<int>>)
            list(name, "int list", at, parse_int);
        else if constexpr (std::is_same_v<V, std::vector<Vec3>>)
            list(name, "vector list", at, parse_vec3);
        else if constexpr (std::is_same_v<V, std::vector<std::string>>)
            text_list(name, at);
        else if constexpr (std::is_same_v<V, Object*>)
            object(name, at);
        else if constexpr (std::is_same_v<V, std::vector<Object*>>)
            object_list(name, at);
        else if constexpr (is_component_pointer<V>)
            component(name, at);
        else if constexpr (is_component_pointer_list<V>)
            component_list(name, at);
        else
            static_assert(sizeof(V) == 0, "no text form for this field type; use custom()");
    }
    // Fields whose text needs the engine (pictures, clips, meshes).
    void custom(const char* name, const char* type,
                std::function<bool(T&, std::string_view, Load_Context&, std::string&)> assign) {
        add(name, type, false, [assign](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
            return assign(static_cast<T&>(c), text, ctx, error);
        });
    }

    // Operations callable by name: delayed calls and on-screen controls.
    void op(const char* name, void (T::*m)()) {
        info_.operations.push_back(Operation_Info{name, static_cast<Operation>(m)});
    }

private:
    // `at` gives the field inside the component being loaded.
    template <class At, class Parse>
    void scalar(const char* name, const char* type, At at, Parse parse) {
        add(name, type, false, [at, parse](Component& c, std::string_view text, Load_Context&, std::string&) {
            return parse(text, at(c));
        });
    }
    template <class At>
    void text(const char* name, At at) {
        add(name, "text", false, [at](Component& c, std::string_view text, Load_Context&, std::string&) {
            at(c) = std::string(text);
            return true;
        });
    }
    // Enumerations are authored as their integer values.
    template <class At>
    void enumeration(const char* name, At at) {
        add(name, "enumeration (integer)", false,
            [at](Component& c, std::string_view text, Load_Context&, std::string&) {
                int v = 0;
                if (!parse_int(text, v)) return false;
                auto& out = at(c);
                out = static_cast<std::remove_reference_t<decltype(out)>>(v);
                return true;
            });
    }
    template <class At, class Parse>
    void list(const char* name, const char* type, At at, Parse parse) {
        add(name, type, false, [at, parse](Component& c, std::string_view text, Load_Context&, std::string&) {
            auto& out = at(c);
            out.clear();
            for (std::string_view item : split_list(text)) {
                typename std::remove_reference_t<decltype(out)>::value_type v{};
                if (!parse(item, v)) return false;
                out.push_back(v);
            }
            return true;
        });
    }
    template <class At>
    void text_list(const char* name, At at) {
        add(name, "text list", false, [at](Component& c, std::string_view text, Load_Context&, std::string&) {
            std::vector<std::string>& out = at(c);
            out.clear();
            for (std::string_view item : split_list(text)) out.emplace_back(item);
            return true;
        });
    }
    template <class At>
    void object(const char* name, At at) {
        add(name, "object", true, [at](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
            Object* o = ctx.resolve_object(text);
            if (!o) error = "no object at '" + std::string(text) + "'";
            at(c) = o;
            return o != nullptr;
        });
    }
    template <class At>
    void object_list(const char* name, At at) {
        add(name, "object list", true,
            [at](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
                std::vector<Object*>& out = at(c);
                out.clear();
                for (std::string_view item : split_list(text)) {
                    Object* o = ctx.resolve_object(item);
                    if (!o) {
                        error = "no object at '" + std::string(item) + "'";
                        return false;
                    }
                    out.push_back(o);
                }
                return true;
            });
    }
    // A component reference names the object; the component of the field's type on it is taken.
    template <class At>
    void component(const char* name, At at) {
        add(name, "component", true, [at](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
            auto& out = at(c);
            out = find_component<std::remove_pointer_t<std::remove_reference_t<decltype(out)>>>(text, ctx, error);
            return out != nullptr;
        });
    }
    template <class At>
    void component_list(const char* name, At at) {
        add(name, "component list", true,
            [at](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
                auto& out = at(c);
                using C = std::remove_pointer_t<typename std::remove_reference_t<decltype(out)>::value_type>;
                out.clear();
                for (std::string_view item : split_list(text)) {
                    C* found = find_component<C>(item, ctx, error);
                    if (!found) return false;
                    out.push_back(found);
                }
                return true;
            });
    }
    template <class C>
    static C* find_component(std::string_view path, Load_Context& ctx, std::string& error);

    void add(const char* name, const char* type, bool is_reference,
             std::function<bool(Component&, std::string_view, Load_Context&, std::string&)> assign) {
        info_.fields.push_back(Field_Info{name, type, std::move(assign), is_reference});
    }

    Class_Info& info_;
};

}  // namespace deuce

#include "platform/object.h"

namespace deuce {
template <class T>
template <class C>
C* Describer<T>::find_component(std::string_view path, Load_Context& ctx, std::string& error) {
    Object* o = ctx.resolve_object(path);
    if (!o) {
        error = "no object at '" + std::string(path) + "'";
        return nullptr;
    }
    C* c = o->get<C>();
    if (!c) error = "object '" + std::string(path) + "' has no component of the referenced type";
    return c;
}
}  // namespace deuce
