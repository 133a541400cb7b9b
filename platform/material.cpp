#include "platform/material.h"

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/render_assets.h"

namespace deuce {

bool assign_material(Material*& out, std::string_view name, Load_Context& ctx, std::string& error) {
    out = ctx.engine().render_assets().material(name, error);
    return out != nullptr;
}

bool assign_material_list(std::vector<Material*>& out, std::string_view text, Load_Context& ctx, std::string& error) {
    out.clear();
    const std::vector<std::string_view> items = split_list(text);
    ctx.engine().render_assets().preload(items, {});
    for (std::string_view item : items) {
        Material* m = nullptr;
        if (!assign_material(m, item, ctx, error)) return false;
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
    const std::vector<std::string_view> items = split_list(text);
    ctx.engine().render_assets().preload({}, items);
    for (std::string_view item : items) {
        const Image* image = nullptr;
        if (!assign_texture(image, item, ctx, error)) return false;
        out.push_back(image);
    }
    return true;
}

}  // namespace deuce
