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

// Builds a Class_Info from member pointers: d.field("Delay_Intro", &Game_Manager::Delay_Intro).
template <class T>
class Describer {
public:
    explicit Describer(Class_Info& info) : info_(info) {}

    void field(const char* name, int T::*m) { scalar(name, "int", m, parse_int); }
    void field(const char* name, float T::*m) { scalar(name, "float", m, parse_float); }
    void field(const char* name, bool T::*m) { scalar(name, "bool", m, parse_bool); }
    void field(const char* name, Vec3 T::*m) { scalar(name, "vector", m, parse_vec3); }
    void field(const char* name, Color T::*m) { scalar(name, "colour", m, parse_color); }
    void field(const char* name, std::string T::*m) {
        add(name, "text", false, [m](Component& c, std::string_view text, Load_Context&, std::string&) {
            static_cast<T&>(c).*m = std::string(text);
            return true;
        });
    }
    // Enumerations are authored as their integer values.
    template <class E>
        requires std::is_enum_v<E>
    void field(const char* name, E T::*m) {
        add(name, "enumeration (integer)", false, [m](Component& c, std::string_view text, Load_Context&, std::string&) {
            int v = 0;
            if (!parse_int(text, v)) return false;
            static_cast<T&>(c).*m = static_cast<E>(v);
            return true;
        });
    }
    void field(const char* name, std::vector<float> T::*m) { list(name, "float list", m, parse_float); }
    void field(const char* name, std::vector<int> T::*m) { list(name, "int list", m, parse_int); }
    void field(const char* name, std::vector<Vec3> T::*m) { list(name, "vector list", m, parse_vec3); }
    void field(const char* name, std::vector<std::string> T::*m) {
        add(name, "text list", false, [m](Component& c, std::string_view text, Load_Context&, std::string&) {
            std::vector<std::string>& out = static_cast<T&>(c).*m;
            out.clear();
            for (std::string_view item : split_list(text)) out.emplace_back(item);
            return true;
        });
    }
    void field(const char* name, Object* T::*m) {
        add(name, "object", true, [m](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
            Object* o = ctx.resolve_object(text);
            if (!o) error = "no object at '" + std::string(text) + "'";
            static_cast<T&>(c).*m = o;
            return o != nullptr;
        });
    }
    void field(const char* name, std::vector<Object*> T::*m) {
        add(name, "object list", true, [m](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
            std::vector<Object*>& out = static_cast<T&>(c).*m;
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
    // A component reference names the object; the component of type C on it is taken.
    template <class C>
        requires std::is_base_of_v<Component, C>
    void field(const char* name, C* T::*m) {
        add(name, "component", true, [m](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
            C* found = find_component<C>(text, ctx, error);
            static_cast<T&>(c).*m = found;
            return found != nullptr;
        });
    }
    template <class C>
        requires std::is_base_of_v<Component, C>
    void field(const char* name, std::vector<C*> T::*m) {
        add(name, "component list", true, [m](Component& c, std::string_view text, Load_Context& ctx, std::string& error) {
            std::vector<C*>& out = static_cast<T&>(c).*m;
            out.clear();
            for (std::string_view item : split_list(text)) {
                C* found = find_component<C>(item, ctx, error);
                if (!found) return false;
                out.push_back(found);
            }
            return true;
        });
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
    template <class V, class Parse>
    void scalar(const char* name, const char* type, V T::*m, Parse parse) {
        add(name, type, false, [m, parse](Component& c, std::string_view text, Load_Context&, std::string&) {
            return parse(text, static_cast<T&>(c).*m);
        });
    }
    template <class V, class Parse>
    void list(const char* name, const char* type, std::vector<V> T::*m, Parse parse) {
        add(name, type, false, [m, parse](Component& c, std::string_view text, Load_Context&, std::string&) {
            std::vector<V>& out = static_cast<T&>(c).*m;
            out.clear();
            for (std::string_view item : split_list(text)) {
                V v{};
                if (!parse(item, v)) return false;
                out.push_back(v);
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
