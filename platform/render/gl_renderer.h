#pragma once
// The renderer on OpenGL ES 3: gathers what the scene shows each frame (renderers, the light,
// cameras, trails, particles, the render settings), draws the shadow map, then every perspective
// camera in depth order (opaque surfaces, sky, transparent surfaces far to near, effects), then the
// interface's quads. The same code serves the window and the off-screen target; it needs its GL
// context current whenever it is called.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/render/gl.h"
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
    // Where frames go: a frame buffer (0: the window's) of that many pixels.
    void set_target(GLuint framebuffer, int width, int height);
    void set_drawing(bool on) { drawing_ = on; }
    void set_overlay(const Ui_Draw_List* overlay) { overlay_ = overlay; }

    void render(Scene& scene) override;

    // Of the last frame drawn.
    int draw_calls() const { return draw_calls_; }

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

    struct Gl_State;
    std::unique_ptr<Gl_State> gl_;
    std::unique_ptr<Pass_Values> pass_;
    std::vector<std::unique_ptr<Lit_Variant>> variants_;
    unsigned pass_number_ = 0;
    GLuint target_ = 0;
    int width_ = 1;
    int height_ = 1;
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
