#pragma once
// Materials: how a surface is drawn.
//
// Shared materials are named assets, one file each: assets/materials/NAME.xml, loaded once per run
// (Render_Assets::material). Every renderer naming one draws with that one object, so changing it
// changes them all. Mesh_Renderer::material() gives a renderer its own copy instead.
//
//   <material color="1 1 1" texture="textures/court.png" texture_scale="4 8" texture_offset="0 0"
//             unlit="false" transparent="false" double_sided="false"/>
//
// A sky material (Render_Settings) is drawn round the camera: its texture as a panorama when it
// has one (u round the horizon from +z toward +x, v = 0 straight up, tinted by color), else a gradient from
// ground_color below the horizon through horizon_color to color overhead:
//
//   <material color="0.25 0.45 0.85" horizon_color="0.75 0.85 0.95" ground_color="0.3 0.3 0.3"/>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace deuce {

class Load_Context;
struct Image;

struct Material {
    std::string name;  // the asset name; an own copy keeps the name of the material it copied
    Color color{1.0f};
    // The picture: a PNG by asset path (engine().render_assets().image("textures/x.png", error),
    // kept for the run) or one made in memory, which must outlive every frame that draws it.
    // Null: colour only. The colour tints it. A changed picture shows once its version is bumped.
    const Image* texture = nullptr;
    // Texture coordinates are uv * texture_scale + texture_offset; with a repeating picture an
    // offset of a whole number shows the same picture.
    Vec2 texture_scale{1.0f};
    Vec2 texture_offset{0.0f};
    bool unlit = false;        // colour (and texture) as is, no light or shadow
    bool transparent = false;  // alpha blended, drawn after the opaque surfaces, far to near
    bool double_sided = false;
    // Sky only.
    Color horizon_color{0.8f, 0.85f, 0.9f, 1.0f};
    Color ground_color{0.35f, 0.35f, 0.35f, 1.0f};
};

// Field setters for components that name shared materials and pictures in scene files, for
// Describer::custom:
//   d.custom("Mat_Sky", "material list", [](Weather_System& w, std::string_view text, Load_Context& ctx,
//            std::string& error) { return assign_material_list(w.Mat_Sky, text, ctx, error); });
bool assign_material(Material*& out, std::string_view name, Load_Context& ctx, std::string& error);
// A list is a set of choices of which a scene shows one: its pictures are named, not decoded, and
// whoever shows an entry calls Render_Assets::make_ready on it first.
bool assign_material_list(std::vector<Material*>& out, std::string_view text, Load_Context& ctx, std::string& error);
// Pictures by asset path ("textures/ball_0.png"), loaded once per run.
bool assign_texture(const Image*& out, std::string_view path, Load_Context& ctx, std::string& error);
bool assign_texture_list(std::vector<const Image*>& out, std::string_view text, Load_Context& ctx, std::string& error);

}  // namespace deuce
