/*
 * Binds the settings' fields to their names in scene files, and finds the component that applies
 * to a scene by walking its object tree from the roots.
 */
#include "platform/render_settings.h"

#include "platform/class_info.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace deuce {

void Render_Settings::describe(Describer<Render_Settings>& d) {
    d.custom("sky_material", "material name",
             [](Render_Settings& s, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_material(s.sky, text, ctx, error);
             });
    d.field("sky_lowest", &Render_Settings::sky_lowest);
    d.field("ambient", &Render_Settings::ambient);
    d.field("fog", &Render_Settings::fog);
    d.field("fog_color", &Render_Settings::fog_color);
    d.field("fog_start", &Render_Settings::fog_start);
    d.field("fog_end", &Render_Settings::fog_end);
}

// Depth first: an object's own components are tried before its children, so of two live ones the
// first in tree order wins. An inactive object ends the search for everything below it.
static Render_Settings* find_in(const Object& o) {
    if (!o.active()) return nullptr;
    for (Component* c : o.components())
        if (Render_Settings* s = dynamic_cast<Render_Settings*>(c))
            if (s->live()) return s;
    for (const Object* child : o.children())
        if (Render_Settings* s = find_in(*child)) return s;
    return nullptr;
}

Render_Settings* find_render_settings(const Scene& scene) {
    for (const Object* root : scene.roots())
        if (Render_Settings* s = find_in(*root)) return s;
    return nullptr;
}

}  // namespace deuce
