/*
 * Reads a renderer's mesh and material from scene text and decides which material it is drawn
 * with. The setters registered in describe act on the mesh and the shared material directly, but
 * park the material overrides in Authored. on_create then copies the shared material and writes
 * the parked values over the copy, so the order of the attributes in the scene file does not
 * matter. From then on an own copy, where there is one, wins over the shared material, and that
 * one over the engine's default.
 */
#include "platform/mesh_renderer.h"

#include <optional>

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/render/parse_pair.h"
#include "platform/render_assets.h"

namespace deuce {

// An empty slot means the scene file did not give that value, so the copy keeps what the shared
// material says. A plain bool could not tell "unlit is false" from "unlit was not mentioned".
struct Mesh_Renderer::Authored {
    std::optional<Color> color;
    std::optional<const Image*> texture;
    std::optional<Vec2> texture_scale;
    std::optional<Vec2> texture_offset;
    std::optional<bool> unlit;
    std::optional<bool> transparent;
    std::optional<bool> double_sided;
};

namespace {

struct Shape_Name {
    const char* name;
    Mesh_Shape shape;
};

// Mesh_Shape::Model has no name here because it is chosen by a file path. The error text in
// set_mesh repeats these names, so a new shape goes in both places.
constexpr Shape_Name shape_names[] = {
    {"box", Mesh_Shape::Box},     {"sphere", Mesh_Shape::Sphere}, {"cylinder", Mesh_Shape::Cylinder},
    {"torus", Mesh_Shape::Torus}, {"plane", Mesh_Shape::Plane},   {"capsule", Mesh_Shape::Capsule},
    {"quad", Mesh_Shape::Quad},
};

// A setter for one authored own-material value.
template <class V>
bool set_authored(std::optional<V>& slot, bool ok, const V& value) {
    // The value comes in by reference and is read only here, after the caller's parse has filled
    // it, whatever order the arguments were evaluated in. Refused text leaves the slot as it was.
    if (ok) slot = value;
    return ok;
}

}  // namespace

void Mesh_Renderer::describe(Describer<Mesh_Renderer>& d) {
    d.custom("mesh", "mesh (shape name or model path)",
             [](Mesh_Renderer& r, std::string_view text, Load_Context&, std::string& error) {
                 return r.set_mesh(text, error);
             });
    d.custom("material", "material name",
             [](Mesh_Renderer& r, std::string_view text, Load_Context& ctx, std::string& error) {
                 // Resolved into a local first, so an unknown name leaves the renderer's present
                 // shared material in place.
                 Material* m = nullptr;
                 if (!assign_material(m, text, ctx, error)) return false;
                 r.shared_ = m;
                 return true;
             });
    d.field("cast_shadows", &Mesh_Renderer::cast_shadows);
    d.field("receive_shadows", &Mesh_Renderer::receive_shadows);
    d.field("static", &Mesh_Renderer::is_static);
    d.field("thickness", &Mesh_Renderer::thickness);
    d.custom("color", "colour", [](Mesh_Renderer& r, std::string_view text, Load_Context&, std::string&) {
        Color c(1.0f);
        return set_authored(r.authored_->color, parse_color(text, c), c);
    });
    d.custom("texture", "picture path",
             [](Mesh_Renderer& r, std::string_view text, Load_Context& ctx, std::string& error) {
                 const Image* image = nullptr;
                 return set_authored(r.authored_->texture, assign_texture(image, text, ctx, error), image);
             });
    d.custom("texture_scale", "x y", [](Mesh_Renderer& r, std::string_view text, Load_Context&, std::string&) {
        Vec2 v(1.0f);
        return set_authored(r.authored_->texture_scale, parse_pair(text, v), v);
    });
    d.custom("texture_offset", "x y", [](Mesh_Renderer& r, std::string_view text, Load_Context&, std::string&) {
        Vec2 v(0.0f);
        return set_authored(r.authored_->texture_offset, parse_pair(text, v), v);
    });
    d.custom("unlit", "bool", [](Mesh_Renderer& r, std::string_view text, Load_Context&, std::string&) {
        bool b = false;
        return set_authored(r.authored_->unlit, parse_bool(text, b), b);
    });
    d.custom("transparent", "bool", [](Mesh_Renderer& r, std::string_view text, Load_Context&, std::string&) {
        bool b = false;
        return set_authored(r.authored_->transparent, parse_bool(text, b), b);
    });
    d.custom("double_sided", "bool", [](Mesh_Renderer& r, std::string_view text, Load_Context&, std::string&) {
        bool b = false;
        return set_authored(r.authored_->double_sided, parse_bool(text, b), b);
    });
}

Mesh_Renderer::Mesh_Renderer() : authored_(std::make_unique<Authored>()) {}
Mesh_Renderer::~Mesh_Renderer() = default;

bool Mesh_Renderer::set_mesh(std::string_view name, std::string& error) {
    for (const Shape_Name& s : shape_names) {
        if (name != s.name) continue;
        set_shape(s.shape);
        return true;
    }
    // At least one character must stand before the ending: "a.obj" passes, ".obj" does not. The
    // length test comes first because size() - 4 would wrap round for a shorter name. Case counts,
    // so "a.OBJ" is refused.
    if (name.size() < 5 || name.substr(name.size() - 4) != ".obj") {
        error = "neither a shape (box, sphere, cylinder, torus, plane, capsule, quad) nor an .obj model: ";
        error.append(name);
        return false;
    }
    // The model is fetched before any field changes, which is what keeps the old mesh on failure.
    const Mesh_Data* m = engine().render_assets().model(name, error);
    if (!m) return false;
    shape_ = Mesh_Shape::Model;
    model_ = m;
    return true;
}

Material& Mesh_Renderer::shared_material() { return shared_ ? *shared_ : engine().render_assets().default_material(); }

// The copy is a snapshot: later changes to the shared material no longer reach this renderer. The
// reference holds until set_shared_material destroys the copy.
Material& Mesh_Renderer::material() {
    if (!own_) own_ = std::make_unique<Material>(shared_material());
    return *own_;
}

void Mesh_Renderer::set_shared_material(Material& m) {
    shared_ = &m;
    own_.reset();
}

const Material& Mesh_Renderer::drawn_material() const {
    if (own_) return *own_;
    if (shared_) return *shared_;
    return object().scene().engine().render_assets().default_material();
}

void Mesh_Renderer::on_create() {
    const Authored& a = *authored_;
    const bool any =
        a.color || a.texture || a.texture_scale || a.texture_offset || a.unlit || a.transparent || a.double_sided;
    // Without this return each renderer would get its own copy and stop following changes to its
    // shared material.
    if (!any) return;
    Material& m = material();
    if (a.color) m.color = *a.color;
    // This asks whether a picture was given, not whether the pointer is non-null.
    if (a.texture) m.texture = *a.texture;
    if (a.texture_scale) m.texture_scale = *a.texture_scale;
    if (a.texture_offset) m.texture_offset = *a.texture_offset;
    if (a.unlit) m.unlit = *a.unlit;
    if (a.transparent) m.transparent = *a.transparent;
    if (a.double_sided) m.double_sided = *a.double_sided;
}

}  // namespace deuce
