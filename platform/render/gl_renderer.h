#pragma once
// The renderer on OpenGL ES 3: gathers what the scene shows each frame (renderers, the light,
// cameras, trails, particles, the render settings), draws the shadow map, then every perspective
// camera in depth order (opaque surfaces, sky, transparent surfaces far to near, effects), then the
// interface's quads. The same code serves the window and the off-screen target; it needs its GL
// context current whenever it is called. On software rasterisers the 3D view of a single-sampled
// target may be drawn smaller and scaled up (the render.software_scale setting); the interface is
// always drawn at the target's own size.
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

    void render(Scene& scene) override;

    // Of the last frame drawn.
    int draw_calls() const { return draw_calls_; }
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
    bool drawing_ = true;
    bool shadows_ready_ = false;
    int max_shadow_map_size_ = 0;
    const Ui_Draw_List* overlay_ = nullptr;
    int draw_calls_ = 0;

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
