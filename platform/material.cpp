/*
 * Turns names read from scene files into pointers handed out by the engine's Render_Assets. The
 * single setters report failure through a null result, and the list setters resolve their entries
 * in order and stop at the first that fails.
 */
#include "platform/material.h"

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/render_assets.h"

namespace deuce {

bool assign_material(Material*& out, std::string_view name, Load_Context& ctx, std::string& error) {
    // A failed lookup leaves out null, not at its former value; a caller that must keep the old
    // pointer passes a local.
    out = ctx.engine().render_assets().material(name, error);
    return out != nullptr;
}

bool assign_material_list(std::vector<Material*>& out, std::string_view text, Load_Context& ctx, std::string& error) {
    out.clear();
    for (std::string_view item : split_list(text)) {
        Material* m = ctx.engine().render_assets().material_named(item, error);
        // Entries before the failing one stay in out, so a false result can come with a partial
        // list.
        if (!m) return false;
        out.push_back(m);
    }
    return true;
}

bool assign_texture(const Image*& out, std::string_view path, Load_Context& ctx, std::string& error) {
    out = ctx.engine().render_assets().image(path, error);
    return out != nullptr;
}

bool assign_texture_list(std::vector<const Image*>& out, std::string_view text, Load_Context& ctx, std::string& error) {
    out.clear();
    for (std::string_view item : split_list(text)) {
        const Image* image = ctx.engine().render_assets().image_named(item, error);
        if (!image) return false;
        out.push_back(image);
    }
    return true;
}

}  // namespace deuce
