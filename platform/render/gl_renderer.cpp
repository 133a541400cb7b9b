#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <limits>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/light.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render/effects_pass.h"
#include "platform/render/frame_buffer.h"
#include "platform/render/frame_digest.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/scaled_view.h"
#include "platform/render/shader.h"
#include "platform/render/shadow_map.h"
#include "platform/render/texture_cache.h"
#include "platform/render/ui_pass.h"
#include "platform/render_assets.h"
#include "platform/render_settings.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/trail.h"
#include "platform/ui_system.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

const Color default_ambient(0.4f, 0.4f, 0.45f, 1.0f);
constexpr int software_shadow_map_size = 1024;  // texels a side, on CPU rasterisers
constexpr float min_software_scale = 0.5f;
constexpr std::size_t warm_keys_per_frame = 3;

struct Frustum {
    Vec4 planes[6];
    // Gribb and Hartmann: the planes straight from the clip matrix (normals point inward).
    explicit Frustum(const Mat4& m) {
        // GLM stores columns, so the transpose makes t[i] row i of the matrix. Row 3 plus or minus
        // rows 0, 1 and 2 then gives the left and right, bottom and top, near and far planes.
        const Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // With unit normals, the dot product plus w is a distance in world units, which sees can
        // compare with a radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    // Conservative: a sphere is dropped only when it lies wholly outside one plane, so one beyond
    // a corner may pass although it is out of view. A sphere that just touches a plane counts as
    // seen.
    bool sees(const Vec3& centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace

struct Gl_Renderer::Gl_State {
    Shader_Program depth;
    Shader_Program sky[2];  // gradient, panorama
    Mesh_Cache meshes;
    Texture_Cache textures;
    Shadow_Map shadow_map;
    Ui_Pass ui;
    Effects_Pass effects;
    Scaled_View scaled_view;  // the 3D view when it is drawn smaller than the target
    GLint depth_model_light = -1;
    struct Sky_Uniforms {
        GLint inverse = -1, zenith = -1, horizon = -1, ground = -1, texture = -1, uv = -1;
    } sky_uniforms[2];
};

// Switches of the lit program's variants (bits of the variant number).
enum : int { variant_textured = 1, variant_lit = 2, variant_shadowed = 4, variant_fogged = 8, variant_count = 16 };

struct Gl_Renderer::Lit_Variant {
    Shader_Program program;
    bool ok = false;
    GLint model = -1, normal_matrix = -1, view_projection = -1, light_matrix = -1, uv_transform = -1, normal_bias = -1,
          texture = -1, shadow_map = -1, color = -1, light_direction = -1, light_color = -1, ambient = -1, shadow = -1,
          camera_position = -1, fog_color = -1, fog = -1;
    unsigned pass = 0;  // the camera pass whose shared values are set
    const Material* material = nullptr;
};

// What every variant needs from the camera pass, set once per variant per pass.
struct Gl_Renderer::Pass_Values {
    Mat4 view_projection{1.0f};
    Vec3 eye{0.0f};
    Color ambient{0.0f};
    Vec3 to_light{0.0f, 1.0f, 0.0f};
    Vec3 light_color{0.0f};
    Color fog_color{0.0f};
    Vec2 fog{0.0f};
    Mat4 light_matrix{1.0f};
    float normal_bias = 0.0f;
    Vec2 shadow{0.0f};  // strength, half a texel
    bool shadows = false;
    bool fogged = false;
    // The texture draw_items last bound to unit 0; 0 means that none is known.
    GLuint bound_texture = 0;
    // 1 for culling on, 0 for off, -1 for unknown, which makes the next item set it.
    int cull = -1;
};

Gl_Renderer::Gl_Renderer() : gl_(std::make_unique<Gl_State>()), pass_(std::make_unique<Pass_Values>()) {
    for (int i = 0; i < variant_count; ++i) variants_.push_back(std::make_unique<Lit_Variant>());
    items_.reserve(2048);
    presented_items_.reserve(2048);
    opaque_.reserve(2048);
    transparent_.reserve(512);
    cameras_.reserve(8);
    trails_.reserve(16);
    trail_heads_.reserve(16);
    particles_.reserve(16);
}

Gl_Renderer::~Gl_Renderer() = default;

bool Gl_Renderer::create(const Gl_Renderer_Options& options, std::string& error) {
    Gl_State& g = *gl_;
    software_ = software_rasteriser();
    if (!g.depth.build("shadow depth", depth_vertex_source, depth_fragment_source, error)) return false;
    if (!g.sky[0].build("sky", "#version 300 es\n#define TEXTURED 0\n", sky_vertex_source, sky_fragment_source, error))
        return false;
    if (!g.sky[1].build("sky", "#version 300 es\n#define TEXTURED 1\n", sky_vertex_source, sky_fragment_source, error))
        return false;
    if (!g.ui.create(error)) return false;
    if (!g.effects.create(error)) return false;
    // The variant every plain surface uses is built now, so a broken driver fails here.
    Lit_Variant* plain = use_variant(variant_lit);
    if (!plain) {
        error = "the lit shader does not build";
        return false;
    }
    g.depth_model_light = g.depth.uniform("u_model_light");
    for (int i = 0; i < 2; ++i) {
        Gl_State::Sky_Uniforms& su = g.sky_uniforms[i];
        su.inverse = g.sky[i].uniform("u_view_projection");
        su.zenith = g.sky[i].uniform("u_zenith");
        su.horizon = g.sky[i].uniform("u_horizon");
        su.ground = g.sky[i].uniform("u_ground");
        su.texture = g.sky[i].uniform("u_texture");
        su.uv = g.sky[i].uniform("u_uv_transform");
    }
    g.meshes.create_builtin();
    g.textures.create_builtin();
    // A first map proves the driver can draw depth textures; lights then choose their size.
    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    max_shadow_map_size_ = std::min(options.max_shadow_map_size, static_cast<int>(max_texture));
    // On a CPU rasteriser a 2048 map costs a third of the frame (drawn and sampled) and 16 MB;
    // 1024 keeps the shadows and halves that.
    if (software_) max_shadow_map_size_ = std::min(max_shadow_map_size_, software_shadow_map_size);
    shadows_ready_ = max_shadow_map_size_ >= 256 && g.shadow_map.create(std::min(2048, max_shadow_map_size_));
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return false;
    }
    return true;
}

void Gl_Renderer::set_target(GLuint framebuffer, int width, int height, int samples) {
    target_ = framebuffer;
    // At least 1 each, as the height divides the width for the aspect ratio.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    target_samples_ = samples;
}

void Gl_Renderer::set_software_scale(float scale) {
    software_scale_ = std::clamp(scale, min_software_scale, 1.0f);
    // Marks the scale as chosen, so render does not replace it with the one from the settings.
    software_scale_set_ = true;
}

void Gl_Renderer::choose_view_target() {
    view_target_ = target_;
    view_width_ = width_;
    view_height_ = height_;
    // Every pixel costs CPU time on a software rasteriser, and the 3D view is most of them. A
    // multisampled target is there for smooth edges, so it keeps them.
    if (!software_ || target_samples_ > 0 || software_scale_ >= 1.0f || scaling_failed_ || cameras_.empty()) return;
    // The stretch's first use makes the driver compile its blit (about 40 ms on llvmpipe): the first
    // view, which a player waits for, is drawn at full size instead, and the next frame pays it.
    if (!first_view_drawn_) {
        first_view_drawn_ = true;
        return;
    }
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * software_scale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * software_scale_)));
    Scaled_View& scaled = gl_->scaled_view;
    if (!scaled.resize(w, h)) {
        log_warning("render", "no %d x %d frame buffer for the scaled view: drawing at full size", w, h);
        scaling_failed_ = true;
        return;
    }
    view_target_ = scaled.framebuffer();
    view_width_ = w;
    view_height_ = h;
}

void Gl_Renderer::gather(Object& object, const Mat4* body_motion) {
    if (!object.active()) return;
    // Bodies are drawn between their last two physics steps; children move with them. The motion
    // takes the object's placement now to where it is drawn.
    Mat4 motion(1.0f);
    if (Rigid_Body* body = object.get<Rigid_Body>()) {
        if (body->live()) {
            const Vec3 drawn_position = body->render_position();
            const Quat drawn_rotation = body->render_rotation();
            const Vec3 position = object.position();
            const Quat rotation = object.rotation();
            // A body's drawn pose is its own, whatever a parent body does.
            body_motion = nullptr;
            if (drawn_position != position || drawn_rotation != rotation) {
                motion = glm::translate(Mat4(1.0f), drawn_position) *
                         glm::mat4_cast(drawn_rotation * glm::inverse(rotation)) *
                         glm::translate(Mat4(1.0f), -position);
                body_motion = &motion;
            }
        }
    }
    bool have_matrix = false;
    Mat4 world(1.0f);
    for (Component* c : object.components()) {
        if (!c->live()) continue;
        if (Mesh_Renderer* r = dynamic_cast<Mesh_Renderer*>(c)) {
            const Gpu_Mesh* mesh = gl_->meshes.get(r->shape(), r->model(), r->thickness);
            if (!mesh || mesh->index_count == 0) continue;
            if (!have_matrix) {
                world = body_motion ? *body_motion * object.world_matrix() : object.world_matrix();
                have_matrix = true;
            }
            const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
            const float radius = mesh->radius * std::max(scale.x, std::max(scale.y, scale.z));
            items_.push_back(Draw_Item{world, &r->drawn_material(), mesh, Vec3(world * Vec4(mesh->centre, 1.0f)),
                                       radius, r->cast_shadows, r->receive_shadows, r->is_static, 0, 0.0f});
        } else if (const Camera* cam = dynamic_cast<const Camera*>(c)) {
            if (!cam->orthographic) cameras_.push_back(cam);
        } else if (const Light* light = dynamic_cast<const Light*>(c)) {
            if (!light_ && light->kind == Light_Kind::Directional) light_ = light;
        } else if (Trail* trail = dynamic_cast<Trail*>(c)) {
            const Vec3 here = object.position();
            const Vec3 head = body_motion ? Vec3(*body_motion * Vec4(here, 1.0f)) : here;
            trail->record(head, now_);
            trails_.push_back(trail);
            trail_heads_.push_back(head);
        } else if (const Particle_System* ps = dynamic_cast<const Particle_System*>(c)) {
            particles_.push_back(ps);
        } else if (const Render_Settings* s = dynamic_cast<const Render_Settings*>(c)) {
            if (!settings_) settings_ = s;
        }
    }
    for (Object* child : object.children()) gather(*child, body_motion);
}

void Gl_Renderer::render(Scene& scene) {
    Engine& engine = scene.engine();
    now_ = engine.clock().time();
    items_.clear();
    cameras_.clear();
    trails_.clear();
    trail_heads_.clear();
    particles_.clear();
    light_ = nullptr;
    settings_ = nullptr;
    shadow_pass_done_ = false;
    draw_calls_ = 0;
    for (Object* root : scene.roots()) gather(*root, nullptr);
    presented_ = false;
    view_drawn_ = false;
    if (!drawing_) return;
    // Textures of pictures freed after upload last while the scene that drew them is shown.
    gl_->textures.set_scene(engine.scene_loads());
    if (!software_scale_set_) {
        // With threads enough the software rasteriser keeps the full size; it is the look we want.
        const Settings& settings = engine.settings();
        const bool few_threads = software_rasteriser_threads() < settings.integer("render.software_scale_threads", 4);
        set_software_scale(few_threads ? static_cast<float>(settings.real("render.software_scale", 1.0)) : 1.0f);
    }
    choose_view_target();

    const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
    ui_list_.clear();
    engine.ui().build_draw_list(scene, screen, ui_list_);

    bool animating = false;
    const std::uint64_t view = skip_unchanged_ ? view_digest(scene, animating) : 0;
    const std::uint64_t ui = skip_unchanged_ ? ui_digest() : 0;
    const bool scaled = view_target_ != target_;
    // Beyond the camera, light and settings, what changed is a set of items: where they take a
    // small part of a kept view, only that part is drawn again.
    const bool whole_same =
        skip_unchanged_ && !animating && view == last_view_ && presented_items_.size() == items_.size();
    Damage damage;
    const bool items_same = whole_same && !items_changed(damage);
    const bool view_same = whole_same && items_same;
    if (view_same && last_valid_ && ui == last_ui_) return;  // the target already shows it
    // The 3D view is kept in its own frame buffer when it is drawn smaller; it can go back under a
    // changed interface as it is.
    const bool view_kept = view_same && last_view_kept_ && scaled;
    const bool partial = !view_same && whole_same && last_view_kept_ && scaled && cameras_.size() == 1 &&
                         damage.bounded && damage.area_share(view_width_, view_height_) < 0.4f;
    presented_ = true;
    view_drawn_ = !view_kept;
    last_view_ = view;
    last_ui_ = ui;
    last_valid_ = skip_unchanged_ && !animating;
    last_view_kept_ = last_valid_ && scaled;
    if (skip_unchanged_ && view_drawn_) note_presented_items();

    if (!view_kept) {
        // By depth, ties in scene order; an insertion sort, as std::stable_sort would allocate.
        for (std::size_t i = 1; i < cameras_.size(); ++i)
            for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
                std::swap(cameras_[j], cameras_[j - 1]);
        glBindFramebuffer(GL_FRAMEBUFFER, view_target_);
        glViewport(0, 0, view_width_, view_height_);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (partial) {
            // Clears and draws stay inside the damaged rectangle; the rest of the view is kept.
            scissored_ = true;
            glEnable(GL_SCISSOR_TEST);
            glScissor(damage.x0, damage.y0, damage.x1 - damage.x0, damage.y1 - damage.y0);
        }
        if (cameras_.empty()) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (std::size_t i = 0; i < cameras_.size(); ++i) draw_camera(*cameras_[i], i == 0);
        if (!partial && !cameras_.empty() && presented_once_) warm_up(scene);
        if (scissored_) {
            glDisable(GL_SCISSOR_TEST);
            scissored_ = false;
        }
    }
    if (view_target_ != target_) {
        // Filtered up to the target; the interface then goes over it at full size, sharp.
        gl_->scaled_view.draw_to(target_, width_, height_);
    }

    gl_->ui.draw(ui_list_.quads(), screen, gl_->textures);
    if (overlay_) gl_->ui.draw(overlay_->quads(), screen, gl_->textures);
    if (warm_ui_) {
        gl_->ui.warm_up(screen, gl_->textures);
        warm_ui_ = false;
        ui_warmed_ = true;
    }
    gl_->textures.end_frame();
    presented_once_ = true;
}

namespace {

void add_material(Frame_Digest& d, const Material* m) {
    d.add(m);
    if (!m) return;
    d.add(m->color);
    d.add(m->texture);
    if (m->texture) d.add(m->texture->version);
    d.add(m->texture_scale);
    d.add(m->texture_offset);
    d.add(m->horizon_color);
    d.add(m->ground_color);
    const bool flags[] = {m->unlit, m->transparent, m->double_sided};
    d.add(flags);
}

}  // namespace

std::uint64_t Gl_Renderer::view_digest(const Scene& scene, bool& animating) const {
    Frame_Digest d;
    d.add(scene.engine().scene_loads());
    d.add(view_target_);
    d.add(view_width_);
    d.add(view_height_);
    d.add(width_);
    d.add(height_);
    // The items are compared one by one (items_changed).
    d.add(items_.size());
    const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
    for (const Camera* cam : cameras_) {
        d.add(cam);
        d.add(cam->depth);
        d.add(cam->background);
        d.add(cam->view_matrix());
        d.add(cam->projection_matrix(screen));
    }
    if (light_) {
        d.add(light_->direction());
        d.add(light_->color);
        d.add(light_->intensity);
        d.add(light_->shadows);
        d.add(light_->shadow_strength);
        d.add(light_->shadow_distance);
        d.add(light_->shadow_resolution);
    }
    if (settings_) {
        add_material(d, settings_->sky);
        d.add(settings_->sky_lowest);
        d.add(settings_->ambient);
        d.add(settings_->fog);
        d.add(settings_->fog_color);
        d.add(settings_->fog_start);
        d.add(settings_->fog_end);
    }
    // Trails fade and particles fly on the game's clock: while any shows, a frame differs from the
    // last whenever the clock has moved (a paused game's stand still).
    bool on_the_clock = false;
    for (const Trail* t : trails_)
        if (!t->points().empty() && now_ - t->points().back().time < static_cast<double>(t->time) + 0.1) {
            on_the_clock = true;
            d.add(t->points().size());
            d.add(t->points().back().position);
            d.add(t->points().back().time);
        }
    for (const Particle_System* ps : particles_)
        if (ps->alive_count(now_) > 0) on_the_clock = true;
    if (on_the_clock) d.add(now_);
    if (!gl_->effects.warmed() && !cameras_.empty()) animating = true;
    // Until the scene's surfaces are warmed up (warm_up), frames are drawn whole.
    if (!cameras_.empty() && (warmed_scene_ != scene.engine().scene_loads() + 1 || !warm_done_)) animating = true;
    return d.value();
}

std::uint64_t Gl_Renderer::item_look(const Draw_Item& item) {
    // The material's numbers are compared apart, within a tolerance (items_changed).
    Frame_Digest d;
    d.add(item.mesh);
    const Material* m = item.material;
    d.add(m->texture);
    if (m->texture) d.add(m->texture->version);
    const bool flags[] = {item.cast_shadows, item.receive_shadows, m->unlit, m->transparent, m->double_sided};
    d.add(flags);
    return d.value();
}

void Gl_Renderer::note_presented_items() {
    presented_items_.clear();
    for (const Draw_Item& item : items_)
        presented_items_.push_back(Presented_Item{item.model, item_look(item), item.material->color,
                                                  item.material->texture_scale, item.material->texture_offset,
                                                  item.centre, item.radius, item.cast_shadows});
}

float Gl_Renderer::Damage::area_share(int width, int height) const {
    const float area = static_cast<float>(std::max(0, x1 - x0)) * static_cast<float>(std::max(0, y1 - y0));
    return area / std::max(1.0f, static_cast<float>(width) * static_cast<float>(height));
}

void Gl_Renderer::add_damage(Damage& damage, const Mat4& view_projection, const Vec3& centre, float radius,
                             bool casts) const {
    const auto add_sphere = [&](const Vec3& c) {
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p =
                c + radius * Vec3(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f);
            const Vec4 clip = view_projection * Vec4(p, 1.0f);
            if (clip.w < 1e-3f) {
                damage.bounded = false;  // behind the camera: its rectangle is unknown
                return;
            }
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(view_width_);
            const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(view_height_);
            // Two pixels round for filtering and rounding.
            damage.x0 = std::min(damage.x0, static_cast<int>(std::floor(x)) - 2);
            damage.y0 = std::min(damage.y0, static_cast<int>(std::floor(y)) - 2);
            damage.x1 = std::max(damage.x1, static_cast<int>(std::ceil(x)) + 2);
            damage.y1 = std::max(damage.y1, static_cast<int>(std::ceil(y)) + 2);
        }
    };
    add_sphere(centre);
    // Its shadow falls along the light, down to the ground.
    if (casts && light_) {
        const Vec3 d = light_->direction();
        if (d.y < -1e-3f && centre.y > 0.0f) add_sphere(centre + d * (centre.y / -d.y));
    }
}

bool Gl_Renderer::items_changed(Damage& damage) const {
    // A ten-thousandth of a metre (or of a radian a metre) is far below a pixel at any distance the
    // camera sees things from: creeping that small (an easing's long tail) is not drawn until it
    // adds up, as it is measured from the last drawn view.
    constexpr float tolerance = 1e-4f;
    const Camera* camera = cameras_.size() == 1 ? cameras_[0] : nullptr;
    const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
    const Mat4 view_projection = camera ? camera->projection_matrix(screen) * camera->view_matrix() : Mat4(1.0f);
    damage = Damage{};
    damage.x0 = damage.y0 = std::numeric_limits<int>::max();
    damage.x1 = damage.y1 = std::numeric_limits<int>::min();
    damage.bounded = camera != nullptr;
    bool changed = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Draw_Item& item = items_[i];
        const Presented_Item& was = presented_items_[i];
        const auto apart = [](float a, float b) { return std::abs(a - b) > tolerance; };
        bool moved = false;
        for (int c = 0; c < 4 && !moved; ++c)
            for (int r = 0; r < 4 && !moved; ++r) moved = apart(item.model[c][r], was.model[c][r]);
        // Colours in steps far finer than a display's, texture coordinates far finer than a texel.
        const Material& m = *item.material;
        bool looks_other = item_look(item) != was.look;
        for (int k = 0; k < 4 && !looks_other; ++k) looks_other = apart(m.color[k], was.color[k]);
        for (int k = 0; k < 2 && !looks_other; ++k)
            looks_other =
                apart(m.texture_scale[k], was.texture_scale[k]) || apart(m.texture_offset[k], was.texture_offset[k]);
        if (!moved && !looks_other) continue;
        changed = true;
        if (!damage.bounded) continue;
        add_damage(damage, view_projection, item.centre, item.radius, item.cast_shadows);
        add_damage(damage, view_projection, was.centre, was.radius, was.casts);
    }
    damage.x0 = std::clamp(damage.x0, 0, view_width_);
    damage.y0 = std::clamp(damage.y0, 0, view_height_);
    damage.x1 = std::clamp(damage.x1, 0, view_width_);
    damage.y1 = std::clamp(damage.y1, 0, view_height_);
    if (damage.x1 <= damage.x0 || damage.y1 <= damage.y0) damage.bounded = false;
    return changed;
}

std::uint64_t Gl_Renderer::ui_digest() const {
    Frame_Digest d;
    d.add(target_);
    d.add(width_);
    d.add(height_);
    const auto add_quads = [&d](const std::vector<Ui_Quad>& quads) {
        for (const Ui_Quad& q : quads) {
            d.add(q.min);
            d.add(q.max);
            d.add(q.uv_min);
            d.add(q.uv_max);
            d.add(q.color);
            d.add(q.image);
            if (q.image) d.add(q.image->version);
        }
        d.add(quads.size());
    };
    add_quads(ui_list_.quads());
    if (overlay_) add_quads(overlay_->quads());
    return d.value();
}

void Gl_Renderer::draw_shadow_map(const Camera& camera) {
    Gl_State& g = *gl_;
    const int wanted = std::clamp(light_->shadow_resolution, 256, max_shadow_map_size_);
    if (wanted != g.shadow_map.size() && !g.shadow_map.create(wanted)) {
        log_error("render", "no %d x %d shadow map: shadows are off", wanted, wanted);
        shadows_ready_ = false;
        return;
    }
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const float distance = std::min(light_->shadow_distance, camera.far_plane);
    g.shadow_map.fit(camera.eye(), camera.view_rotation(), camera.vertical_fov(aspect), aspect, camera.near_plane,
                     std::max(distance, camera.near_plane + 0.1f), light_->direction());
    const Mat4& light_vp = g.shadow_map.light_view_projection();
    const Frustum frustum(light_vp);
    // The map is made whole even when only part of the view is drawn again.
    if (scissored_) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadow_map.framebuffer());
    glViewport(0, 0, g.shadow_map.size(), g.shadow_map.size());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Both faces: thin planes and open shapes cast too; the offset keeps surfaces off their own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    g.depth.use();
    const auto draw_casters = [&](bool still) {
        for (const Draw_Item& item : items_) {
            if (!item.cast_shadows || item.material->transparent || item.still != still ||
                !frustum.sees(item.centre, item.radius))
                continue;
            const Mat4 m = light_vp * item.model;
            glUniformMatrix4fv(g.depth_model_light, 1, GL_FALSE, &m[0][0]);
            glBindVertexArray(item.mesh->vao);
            glDrawElements(GL_TRIANGLES, item.mesh->index_count, GL_UNSIGNED_INT, nullptr);
            ++draw_calls_;
        }
    };
    // Static casters are drawn into the kept map only when the light's view or they themselves
    // changed; each frame's map starts as a copy of it, and the moving casters go over it.
    Frame_Digest still_casters;
    bool any_still = false;
    for (const Draw_Item& item : items_)
        if (item.still && item.cast_shadows && !item.material->transparent) {
            still_casters.add(item.mesh);
            still_casters.add(item.model);
            any_still = true;
        }
    const GLuint kept = any_still ? g.shadow_map.kept_framebuffer() : 0;
    if (kept) {
        if (!g.shadow_map.kept_matches(still_casters.value())) {
            glBindFramebuffer(GL_FRAMEBUFFER, kept);
            glClear(GL_DEPTH_BUFFER_BIT);
            draw_casters(true);
            g.shadow_map.keep(still_casters.value());
            ++kept_shadow_draws_;
        }
        g.shadow_map.restore_kept();
    } else {
        g.shadow_map.forget_kept();
        glClear(GL_DEPTH_BUFFER_BIT);
        draw_casters(true);
    }
    draw_casters(false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, view_target_);
    glViewport(0, 0, view_width_, view_height_);
    if (scissored_) glEnable(GL_SCISSOR_TEST);
    shadow_pass_done_ = true;
}

// Returns the program for a set of switches, in use and holding the values of this pass, or
// nullptr when it cannot be built. Variant 7, for example, is 1 + 2 + 4: textured, lit and
// shadowed, without fog.
Gl_Renderer::Lit_Variant* Gl_Renderer::use_variant(int variant) {
    Lit_Variant& v = *variants_[static_cast<std::size_t>(variant)];
    if (!v.ok && v.program.id() == 0) {
        std::string header = "#version 300 es\n";
        header += (variant & variant_textured) ? "#define TEXTURED 1\n" : "#define TEXTURED 0\n";
        header += (variant & variant_lit) ? "#define LIT 1\n" : "#define LIT 0\n";
        header += (variant & variant_shadowed) ? "#define SHADOWED 1\n" : "#define SHADOWED 0\n";
        header += (variant & variant_fogged) ? "#define FOGGED 1\n" : "#define FOGGED 0\n";
        std::string error;
        if (!v.program.build("lit", header, lit_vertex_source, lit_fragment_source, error)) {
            // Our own bug: say so once; the surfaces of this variant stay undrawn.
            log_error("render", "%s", error.c_str());
            return nullptr;
        }
        const Shader_Program& p = v.program;
        // GL ignores values sent to location -1, so uniforms that a variant does not use need no
        // test when they are set below.
        v.model = p.uniform("u_model");
        v.normal_matrix = p.uniform("u_normal_matrix");
        v.view_projection = p.uniform("u_view_projection");
        v.light_matrix = p.uniform("u_light_matrix");
        v.uv_transform = p.uniform("u_uv_transform");
        v.normal_bias = p.uniform("u_normal_bias");
        v.texture = p.uniform("u_texture");
        v.shadow_map = p.uniform("u_shadow_map");
        v.color = p.uniform("u_color");
        v.light_direction = p.uniform("u_light_direction");
        v.light_color = p.uniform("u_light_color");
        v.ambient = p.uniform("u_ambient");
        v.shadow = p.uniform("u_shadow");
        v.camera_position = p.uniform("u_camera_position");
        v.fog_color = p.uniform("u_fog_color");
        v.fog = p.uniform("u_fog");
        v.ok = true;
    }
    if (!v.ok) return nullptr;
    v.program.use();
    if (v.pass != pass_number_) {
        // First use in this camera pass: the values every draw shares.
        const Pass_Values& pv = *pass_;
        v.pass = pass_number_;
        // Forgotten along with the old pass, so draw_items sends the colour again and binds the
        // texture afresh.
        v.material = nullptr;
        glUniformMatrix4fv(v.view_projection, 1, GL_FALSE, &pv.view_projection[0][0]);
        glUniform3f(v.camera_position, pv.eye.x, pv.eye.y, pv.eye.z);
        glUniform3f(v.ambient, pv.ambient.r, pv.ambient.g, pv.ambient.b);
        glUniform3f(v.light_direction, pv.to_light.x, pv.to_light.y, pv.to_light.z);
        glUniform3f(v.light_color, pv.light_color.x, pv.light_color.y, pv.light_color.z);
        glUniform3f(v.fog_color, pv.fog_color.r, pv.fog_color.g, pv.fog_color.b);
        glUniform2f(v.fog, pv.fog.x, pv.fog.y);
        glUniformMatrix4fv(v.light_matrix, 1, GL_FALSE, &pv.light_matrix[0][0]);
        glUniform1f(v.normal_bias, pv.normal_bias);
        glUniform2f(v.shadow, pv.shadow.x, pv.shadow.y);
        // Samplers take unit numbers: the surface's picture is on unit 0 and the shadow map on
        // unit 1, as draw_items and draw_camera bind them.
        glUniform1i(v.texture, 0);
        glUniform1i(v.shadow_map, 1);
    }
    return &v;
}

void Gl_Renderer::draw_camera(const Camera& camera, bool first) {
    Gl_State& g = *gl_;
    const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
    const Mat4 view = camera.view_matrix();
    const Mat4 projection = camera.projection_matrix(screen);
    const Mat4 view_projection = projection * view;
    const Vec3 eye = camera.eye();
    const Vec3 forward = camera.view_forward();

    if (shadows_ready_ && light_ && light_->shadows && light_->intensity > 0.0f && !shadow_pass_done_)
        draw_shadow_map(camera);
    const bool shadows = shadows_ready_ && shadow_pass_done_;

    if (first) {
        const Color& bg = camera.background;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // What every lit program shares in this pass.
    Pass_Values& pv = *pass_;
    ++pass_number_;
    pv.view_projection = view_projection;
    pv.eye = eye;
    pv.ambient = settings_ ? settings_->ambient : default_ambient;
    pv.to_light = light_ ? -light_->direction() : Vec3(0.0f, 1.0f, 0.0f);
    pv.light_color = light_ ? Vec3(light_->color) * light_->intensity : Vec3(0.0f);
    pv.fogged = settings_ && settings_->fog && settings_->fog_end > settings_->fog_start;
    if (pv.fogged) {
        pv.fog_color = settings_->fog_color;
        pv.fog = Vec2(settings_->fog_start, 1.0f / (settings_->fog_end - settings_->fog_start));
    }
    pv.shadows = shadows;
    pv.light_matrix = shadows ? g.shadow_map.light_matrix() : Mat4(1.0f);
    pv.normal_bias = shadows ? g.shadow_map.texel_world() * 1.5f : 0.0f;
    pv.shadow = shadows ? Vec2(light_->shadow_strength, 0.5f / static_cast<float>(g.shadow_map.size())) : Vec2(0.0f);

    // Visible items: opaque ones by program and then near to far (the depth test then skips
    // hidden pixels before they are shaded), transparent ones far to near.
    const Frustum frustum(view_projection);
    // Outside the shadow map nothing is shadowed: surfaces wholly outside it skip the lookup.
    const Frustum shadow_frustum(shadows ? g.shadow_map.light_view_projection() : Mat4(1.0f));
    opaque_.clear();
    transparent_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Draw_Item& item = items_[i];
        if (!frustum.sees(item.centre, item.radius)) continue;
        const Material& m = *item.material;
        int variant = m.texture ? variant_textured : 0;
        if (!m.unlit) {
            variant |= variant_lit;
            if (shadows && item.receive_shadows && shadow_frustum.sees(item.centre, item.radius))
                variant |= variant_shadowed;
        }
        if (pv.fogged) variant |= variant_fogged;
        item.variant = variant;
        item.sort_depth = glm::dot(item.centre - eye, forward);
        if (m.transparent) {
            transparent_.push_back(i);
        } else {
            // Big surfaces (grounds, stands) go after the small things standing on them, so
            // the depth test spares the pixels those cover.
            item.sort_depth += item.radius;
            opaque_.push_back(i);
        }
    }
    // A software rasteriser pays far more for a pixel shaded twice than for a program switch, so
    // there the order is near to far across programs (the court before the ground it lies on).
    const bool by_program = !software_;
    std::sort(opaque_.begin(), opaque_.end(), [this, by_program](std::size_t a, std::size_t b) {
        const Draw_Item& x = items_[a];
        const Draw_Item& y = items_[b];
        if (by_program && x.variant != y.variant) return x.variant < y.variant;
        return x.sort_depth < y.sort_depth;
    });
    std::sort(transparent_.begin(), transparent_.end(),
              [this](std::size_t a, std::size_t b) { return items_[a].sort_depth > items_[b].sort_depth; });

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? g.shadow_map.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    pv.bound_texture = 0;
    pv.cull = -1;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    draw_items(opaque_);

    if (settings_ && settings_->sky) draw_sky(view, projection);

    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw_items(transparent_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // The effects' programs are built by a draw of nothing on the second frame, not the first, which
    // a player waits for.
    if (!trails_.empty() || !particles_.empty() || (!g.effects.warmed() && presented_once_)) {
        g.effects.draw(trails_, trail_heads_, particles_, now_, view_projection, eye,
                       camera.view_rotation() * Vec3(1.0f, 0.0f, 0.0f),
                       camera.view_rotation() * Vec3(0.0f, 1.0f, 0.0f));
        draw_calls_ += static_cast<int>(trails_.size() + particles_.size());
    }
    glBindVertexArray(0);
}

// Draws the items in the given order and changes program, culling and vertex array only where an
// item differs from the one before, so a well-grouped order saves calls. pass_ must be filled and
// texture unit 0 active.
void Gl_Renderer::draw_items(const std::vector<std::size_t>& order) {
    Gl_State& g = *gl_;
    Pass_Values& pv = *pass_;
    GLuint bound_vao = 0;
    int current = -1;
    Lit_Variant* v = nullptr;
    for (std::size_t index : order) {
        const Draw_Item& item = items_[index];
        if (item.variant != current) {
            current = item.variant;
            v = use_variant(current);
        }
        // The variant could not be built; its items are skipped, and since current already names
        // it, a run of them does not ask again.
        if (!v) continue;
        const Material& m = *item.material;
        if (v->material != &m) {
            v->material = &m;
            glUniform4f(v->color, m.color.r, m.color.g, m.color.b, m.color.a);
            if (current & variant_textured) {
                glUniform4f(v->uv_transform, m.texture_scale.x, m.texture_scale.y, m.texture_offset.x,
                            m.texture_offset.y);
                const GLuint texture = g.textures.get(m.texture, true);
                if (texture != pv.bound_texture) {
                    glBindTexture(GL_TEXTURE_2D, texture);
                    pv.bound_texture = texture;
                }
            }
        }
        const int cull = m.double_sided ? 0 : 1;
        if (cull != pv.cull) {
            if (cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            pv.cull = cull;
        }
        glUniformMatrix4fv(v->model, 1, GL_FALSE, &item.model[0][0]);
        if (current & variant_lit) {
            // The inverse transpose keeps normals at right angles to the surface under uneven
            // scaling: stretching x by 2 multiplies the normal's x by 0.5. It does not preserve
            // their length.
            const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(item.model));
            glUniformMatrix3fv(v->normal_matrix, 1, GL_FALSE, &normal_matrix[0][0]);
        }
        if (item.mesh->vao != bound_vao) {
            glBindVertexArray(item.mesh->vao);
            bound_vao = item.mesh->vao;
        }
        glDrawElements(GL_TRIANGLES, item.mesh->index_count, GL_UNSIGNED_INT, nullptr);
        ++draw_calls_;
    }
    // Culling is left on and recorded as such, so the next list starts from a known state.
    glEnable(GL_CULL_FACE);
    pv.cull = 1;
}

void Gl_Renderer::draw_sky(const Mat4& view, const Mat4& projection) {
    Gl_State& g = *gl_;
    const Material& sky = *settings_->sky;
    Mat4 rotation_only = view;
    rotation_only[3] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const Mat4 sky_view_projection = projection * rotation_only;
    const int kind = sky.texture ? 1 : 0;
    const Gl_State::Sky_Uniforms& su = g.sky_uniforms[kind];
    g.sky[kind].use();
    glUniformMatrix4fv(su.inverse, 1, GL_FALSE, &sky_view_projection[0][0]);
    glUniform4f(su.zenith, sky.color.r, sky.color.g, sky.color.b, 1.0f);
    glUniform4f(su.horizon, sky.horizon_color.r, sky.horizon_color.g, sky.horizon_color.b, 1.0f);
    glUniform4f(su.ground, sky.ground_color.r, sky.ground_color.g, sky.ground_color.b, 1.0f);
    glUniform4f(su.uv, sky.texture_scale.x, sky.texture_scale.y, sky.texture_offset.x, sky.texture_offset.y);
    if (kind == 1) {
        glUniform1i(su.texture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.textures.get(sky.texture, false));
    }
    pass_->bound_texture = 0;
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Seen from inside: both faces.
    const Gpu_Mesh* dome = g.meshes.sky_dome(settings_->sky_lowest);
    glBindVertexArray(dome->vao);
    glDrawElements(GL_TRIANGLES, dome->index_count, GL_UNSIGNED_INT, nullptr);
    ++draw_calls_;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// A software rasteriser compiles a program for each new mix of shader, texture sampling and
// blending at its first draw and keeps it for the run: that is heap memory and a long frame. The
// frame after a scene's first draws every surface of the scene once, hidden ones (a result screen,
// a celebration) too, squeezed to a point a million metres away, so no pixel changes; what the scene can
// show later then costs nothing new.
void Gl_Renderer::warm_up(Scene& scene) {
    Gl_State& g = *gl_;
    Pass_Values& pv = *pass_;
    const std::uint64_t loads = scene.engine().scene_loads() + 1;
    if (warmed_scene_ != loads) {
        warmed_scene_ = loads;
        warm_next_ = 0;
        warm_done_ = false;
        warm_ui_ = !ui_warmed_;
    } else if (warm_done_) {
        return;
    }
    // Gathered again each frame: a material or picture seen last frame may be gone by now.
    warm_keys_.clear();
    for (Object* root : scene.roots()) warm_up_object(*root);
    if (warm_next_ == 0) log_info("render", "warming up %zu kinds of surface", warm_keys_.size());
    if (warm_next_ + warm_keys_per_frame >= warm_keys_.size()) warm_done_ = true;
    Mat4 point(0.0f);
    // Far beyond any far plane: the clipper drops it whole.
    point[3] = Vec4(0.0f, -1.0e6f, 0.0f, 1.0f);
    const glm::mat3 normal_matrix(1.0f);
    // A few a frame (each may be a program built), so no frame is long.
    const std::size_t end = std::min(warm_keys_.size(), warm_next_ + warm_keys_per_frame);
    for (; warm_next_ < end; ++warm_next_) {
        const Warm_Key& k = warm_keys_[warm_next_];
        Lit_Variant* v = use_variant(k.variant);
        if (!v) continue;
        if (k.transparent) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        if (k.double_sided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        if (k.variant & variant_textured) glBindTexture(GL_TEXTURE_2D, g.textures.get(k.texture, true));
        glUniformMatrix4fv(v->model, 1, GL_FALSE, &point[0][0]);
        if (k.variant & variant_lit) glUniformMatrix3fv(v->normal_matrix, 1, GL_FALSE, &normal_matrix[0][0]);
        const Gpu_Mesh* quad = g.meshes.get(Mesh_Shape::Plane, nullptr, 0.0f);
        glBindVertexArray(quad->vao);
        glDrawElements(GL_TRIANGLES, quad->index_count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    pv.bound_texture = 0;
    pv.cull = 1;
}

void Gl_Renderer::warm_up_object(const Object& object) {
    const Pass_Values& pv = *pass_;
    for (const Component* c : object.components()) {
        // A hidden screen's pictures go up now too, so their memory is taken in the first seconds.
        if (const Image_Widget* w = dynamic_cast<const Image_Widget*>(c)) {
            if (w->picture && !w->picture->empty()) gl_->textures.get(w->picture, false);
            continue;
        }
        const Mesh_Renderer* r = dynamic_cast<const Mesh_Renderer*>(c);
        if (!r) continue;
        // Its mesh is made now too.
        if (!gl_->meshes.get(r->shape(), r->model(), r->thickness)) continue;
        const Material& m = r->drawn_material();
        int base = m.texture ? variant_textured : 0;
        if (!m.unlit) base |= variant_lit;
        if (pv.fogged) base |= variant_fogged;
        const bool shadowed = pv.shadows && !m.unlit && r->receive_shadows;
        for (int variant : {base, shadowed ? base | variant_shadowed : base}) {
            const Warm_Key key{variant, m.texture, m.transparent, m.double_sided};
            bool known = false;
            for (const Warm_Key& k : warm_keys_)
                known = known || (k.variant == key.variant && k.texture == key.texture &&
                                  k.transparent == key.transparent && k.double_sided == key.double_sided);
            if (!known) warm_keys_.push_back(key);
        }
    }
    for (const Object* child : object.children()) warm_up_object(*child);
}

}  // namespace deuce
