#pragma once
// The renderer on OpenGL ES 3: gathers what the scene shows each frame (renderers, the light,
// cameras, trails, particles, the render settings), draws the shadow map, then every perspective
// camera in depth order (opaque surfaces, sky, transparent surfaces far to near, effects), then the
// interface's quads. The same code serves the window and the off-screen target; it needs its GL
// context current whenever it is called. On software rasterisers the 3D view of a single-sampled
// target may be drawn smaller and scaled up (the render.software_scale setting); the interface is
// always drawn at the target's own size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render/gl.h"
#include "platform/renderer.h"
#include "platform/ui_draw.h"

namespace deuce {

class Camera;
class Light;
class Object;
class Particle_System;
class Render_Settings;
class Scene;
class Trail;
struct Gpu_Mesh;
struct Material;

struct Gl_Renderer_Options {
    // The largest shadow map a light may ask for; 0: no shadows at all.
    int max_shadow_map_size = 4096;
};

class Gl_Renderer : public Renderer {
public:
    Gl_Renderer();
    ~Gl_Renderer() override;

    // Needs the context current. False and the reason.
    bool create(const Gl_Renderer_Options& options, std::string& error);
    // Where frames go: a frame buffer (0: the window's) of that many pixels and samples a pixel
    // (0: one; multisampled targets always draw the 3D view at their full size).
    void set_target(GLuint framebuffer, int width, int height, int samples = 0);
    // Share of the target's size the 3D view is drawn at on software rasterisers (0.5 to 1); read
    // from the engine's render.software_scale setting on the first frame, or set here.
    void set_software_scale(float scale);
    float software_scale() const { return software_scale_; }
    void set_drawing(bool on) { drawing_ = on; }
    void set_overlay(const Ui_Draw_List* overlay) { overlay_ = overlay; }
    // With this on, a frame that would show exactly what the last drawn one showed draws nothing
    // (presented() turns false, the target keeps its pixels), and a frame whose 3D view is unchanged
    // while the interface changed only puts the kept view back under the interface, where the view
    // has a frame buffer of its own. Off by default: measurements and screenshots draw every frame.
    void set_skip_unchanged(bool on) { skip_unchanged_ = on; }
    // Whether the last render() drew into the target (always, with skipping off).
    bool presented() const { return presented_; }
    // Whether the last render() drew the 3D view afresh.
    bool view_drawn() const { return view_drawn_; }
    // The target's pixels were lost (a window exposed or resized): the next frame draws whole.
    void invalidate() { last_valid_ = false; }

    void render(Scene& scene) override;

    // Of the last frame drawn.
    int draw_calls() const { return draw_calls_; }
    // Times the static casters' kept shadow map was drawn, since the renderer was made.
    int kept_shadow_draws() const { return kept_shadow_draws_; }
    // Pixels of the last frame's 3D view (the target's size unless it was scaled).
    int view_width() const { return view_width_; }
    int view_height() const { return view_height_; }

private:
    struct Draw_Item {
        Mat4 model;
        const Material* material;
        const Gpu_Mesh* mesh;
        Vec3 centre;  // world bounding sphere
        float radius;
        bool cast_shadows;
        bool receive_shadows;
        bool still;        // its renderer is static
        int variant;       // this camera pass's lit program
        float sort_depth;  // along the camera's view
    };
    struct Lit_Variant;
    struct Pass_Values;

    void gather(Object& object, const Mat4* body_motion);
    void draw_shadow_map(const Camera& camera);
    void draw_camera(const Camera& camera, bool first);
    void draw_items(const std::vector<std::size_t>& order);
    Lit_Variant* use_variant(int variant);
    void draw_sky(const Mat4& view, const Mat4& projection);
    void choose_view_target();
    // Digests of what the 3D view and the interface would show; animating is set while trails or
    // particles move on their own.
    std::uint64_t view_digest(const Scene& scene, bool& animating) const;
    std::uint64_t ui_digest() const;
    // The part of the 3D view (in its pixels) that items changed since the last drawn view cover.
    struct Damage {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool bounded = false;  // false: the whole view
        float area_share(int width, int height) const;
    };
    // Whether any item moved (beyond far less than a pixel) or looks different since the last drawn
    // view, and where on the view that is, its shadow included.
    bool items_changed(Damage& damage) const;
    void add_damage(Damage& damage, const Mat4& view_projection, const Vec3& centre, float radius, bool casts) const;
    void note_presented_items();
    // Builds the driver's programs for every surface the scene can show, hidden ones too.
    void warm_up(Scene& scene);
    void warm_up_object(const Object& object);
    static std::uint64_t item_look(const Draw_Item& item);

    struct Gl_State;
    std::unique_ptr<Gl_State> gl_;
    std::unique_ptr<Pass_Values> pass_;
    std::vector<std::unique_ptr<Lit_Variant>> variants_;
    unsigned pass_number_ = 0;
    GLuint target_ = 0;
    int width_ = 1;
    int height_ = 1;
    int target_samples_ = 0;
    // Where this frame's 3D view goes: the target, or a smaller frame buffer scaled up onto it.
    GLuint view_target_ = 0;
    int view_width_ = 1;
    int view_height_ = 1;
    bool software_ = false;
    float software_scale_ = 1.0f;
    bool software_scale_set_ = false;  // by set_software_scale or the settings
    bool scaling_failed_ = false;
    bool first_view_drawn_ = false;  // the first 3D view goes straight to the target
    bool presented_once_ = false;
    std::uint64_t warmed_scene_ = 0;  // scene_loads() of the scene last warmed up, plus one
    struct Warm_Key {
        int variant;
        const Image* texture;
        bool transparent;
        bool double_sided;
    };
    std::vector<Warm_Key> warm_keys_;
    std::size_t warm_next_ = 0;
    bool warm_done_ = false;
    bool warm_ui_ = false;
    bool ui_warmed_ = false;
    bool drawing_ = true;
    bool shadows_ready_ = false;
    int max_shadow_map_size_ = 0;
    const Ui_Draw_List* overlay_ = nullptr;
    int draw_calls_ = 0;
    int kept_shadow_draws_ = 0;
    bool skip_unchanged_ = false;
    bool presented_ = false;
    bool view_drawn_ = false;
    bool last_valid_ = false;      // the target holds the frame of last_view_ and last_ui_
    bool last_view_kept_ = false;  // the view's own frame buffer holds last_view_
    std::uint64_t last_view_ = 0;
    std::uint64_t last_ui_ = 0;
    struct Presented_Item {
        Mat4 model;
        std::uint64_t look;
        Color color;
        Vec2 texture_scale;
        Vec2 texture_offset;
        Vec3 centre;
        float radius;
        bool casts;
    };
    std::vector<Presented_Item> presented_items_;  // of the last drawn view, in gathering order
    bool scissored_ = false;                       // this frame redraws part of the view

    // This frame's gathering; reserved once, cleared every frame.
    double now_ = 0.0;
    std::vector<Draw_Item> items_;
    std::vector<std::size_t> opaque_;
    std::vector<std::size_t> transparent_;
    std::vector<const Camera*> cameras_;
    std::vector<const Trail*> trails_;
    std::vector<Vec3> trail_heads_;
    std::vector<const Particle_System*> particles_;
    const Light* light_ = nullptr;
    const Render_Settings* settings_ = nullptr;
    bool shadow_pass_done_ = false;
    Ui_Draw_List ui_list_;
};

}  // namespace deuce
