/*
 * Turns trails and particles into one CPU list of triangles, uploads it to a single vertex buffer
 * and draws it in batches that differ in blend mode and in the round flag. draw empties the list,
 * add_trail and add_particles append through push and record the range they filled, and the GL
 * part walks those ranges in the same order: trails first, then particle systems. create must have
 * succeeded before draw, and both need a current GL context.
 */
#include "platform/render/effects_pass.h"

#include <algorithm>
#include <cstddef>

#include "platform/particles.h"
#include "platform/trail.h"

namespace deuce {

namespace {
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
constexpr std::size_t initial_vertices = 32768;
}  // namespace

Effects_Pass::Effects_Pass() {
    vertices_.reserve(initial_vertices);
    batches_.reserve(64);
}

Effects_Pass::~Effects_Pass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertex_buffer_) glDeleteBuffers(1, &vertex_buffer_);
}

bool Effects_Pass::create(std::string& error) {
    if (!program_.build("effects", effect_vertex_source, effect_fragment_source, error)) return false;
    u_view_projection_ = program_.uniform("u_view_projection");
    u_round_ = program_.uniform("u_round");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertex_buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // The same count as the CPU reserve, so neither side reallocates until a frame passes 32768
    // vertices, about 5461 particles at six vertices each.
    capacity_ = initial_vertices;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so the shader receives the bytes 0 to 255 as 0.0 to 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    return true;
}

void Effects_Pass::push(const Vec3& p, float u, float v, const Color& c) {
    vertices_.push_back(Vertex{p.x, p.y, p.z, u, v, to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)});
}

// Builds a ribbon from n cross-pieces, which make n - 1 segments of six vertices. One recorded
// point and the head therefore give a single quad.
void Effects_Pass::add_trail(const Trail& trail, const Vec3& head, double now, const Vec3& camera_position) {
    const std::vector<Trail::Point>& points = trail.points();
    // The test of trail.time also keeps the division for life below from meeting a zero divisor.
    if (points.empty() || trail.time <= 0.0f) return;
    const GLint first = static_cast<GLint>(vertices_.size());
    // Points from the oldest, then the object itself; each gets a cross-piece facing the camera.
    const std::size_t n = points.size() + 1;
    Vec3 previous_left(0.0f), previous_right(0.0f);
    Color previous_color(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = i < points.size() ? points[i].position : head;
        const double t = i < points.size() ? points[i].time : now;
        // The direction at a point runs from its predecessor to its successor, which smooths the
        // corners; at either end the point stands in for the missing neighbour.
        const Vec3 before = i > 0 ? (i - 1 < points.size() ? points[i - 1].position : head) : p;
        const Vec3 after = i + 1 < n ? (i + 1 < points.size() ? points[i + 1].position : head) : p;
        Vec3 along = after - before;
        // Neighbours that coincide give no direction, and a zero vector would make the cross
        // product zero as well.
        if (glm::dot(along, along) < 1e-10f) along = Vec3(0.0f, 1.0f, 0.0f);
        Vec3 side = glm::cross(along, camera_position - p);
        const float side_length = glm::length(side);
        // The cross product vanishes where the ribbon points straight at the camera; a fixed axis
        // then avoids a division by zero.
        side = side_length > 1e-6f ? side / side_length : Vec3(1.0f, 0.0f, 0.0f);
        // Falls from 1 for a new point to 0 at the age of trail.time: with a time of 0.5, a point
        // 0.2 seconds old gets 0.6. It scales both width and alpha, so the tail narrows as it
        // fades.
        const float life = std::clamp(1.0f - static_cast<float>(now - t) / trail.time, 0.0f, 1.0f);
        const Vec3 half = side * (trail.width * 0.5f * life);
        const Vec3 left = p - half;
        const Vec3 right = p + half;
        Color c = trail.color;
        c.a *= life;
        if (i > 0) {
            // Two triangles join the previous cross-piece to this one; the second texture
            // coordinate runs from 0 to 1 again in each segment.
            push(previous_left, 0.0f, 0.0f, previous_color);
            push(previous_right, 1.0f, 0.0f, previous_color);
            push(right, 1.0f, 1.0f, c);
            push(previous_left, 0.0f, 0.0f, previous_color);
            push(right, 1.0f, 1.0f, c);
            push(left, 0.0f, 1.0f, c);
        }
        previous_left = left;
        previous_right = right;
        previous_color = c;
    }
    const GLsizei count = static_cast<GLsizei>(vertices_.size()) - first;
    if (count > 0) batches_.push_back(Batch{first, count, false, false});
}

void Effects_Pass::add_particles(const Particle_System& system, double now, const Vec3& right, const Vec3& up) {
    const GLint first = static_cast<GLint>(vertices_.size());
    Vec3 p;
    Color c;
    float size = 0.0f;
    for (const Particle_System::Particle& particle : system.particles()) {
        if (!system.state_at(particle, now, p, c, size)) continue;
        // Half an edge along each of the caller's camera axes, so size is the full edge length of
        // the quad.
        const Vec3 r = right * (size * 0.5f);
        const Vec3 u = up * (size * 0.5f);
        push(p - r - u, 0.0f, 0.0f, c);
        push(p + r - u, 1.0f, 0.0f, c);
        push(p + r + u, 1.0f, 1.0f, c);
        push(p - r - u, 0.0f, 0.0f, c);
        push(p + r + u, 1.0f, 1.0f, c);
        push(p - r + u, 0.0f, 1.0f, c);
    }
    const GLsizei count = static_cast<GLsizei>(vertices_.size()) - first;
    if (count > 0) batches_.push_back(Batch{first, count, system.additive, true});
}

void Effects_Pass::draw(const std::vector<const Trail*>& trails, const std::vector<Vec3>& trail_heads,
                        const std::vector<const Particle_System*>& systems, double now, const Mat4& view_projection,
                        const Vec3& camera_position, const Vec3& camera_right, const Vec3& camera_up) {
    vertices_.clear();
    batches_.clear();
    for (std::size_t i = 0; i < trails.size(); ++i) add_trail(*trails[i], trail_heads[i], now, camera_position);
    for (const Particle_System* s : systems) add_particles(*s, now, camera_right, camera_up);
    // With nothing to show, the first draw queues three coincident, fully transparent vertices for
    // each blend mode; they cover no pixels but still go through both states.
    if (vertices_.empty()) {
        if (warmed_) return;
        for (bool additive : {true, false}) {
            const GLint first = static_cast<GLint>(vertices_.size());
            for (int i = 0; i < 3; ++i) push(camera_position, 0.0f, 0.0f, Color(0.0f, 0.0f, 0.0f, 0.0f));
            batches_.push_back(Batch{first, 3, additive, false});
        }
    }
    warmed_ = true;

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // Growth is at least twofold, so a slowly rising count does not reallocate every frame: from
    // 32768, a need for 40000 gives 65536.
    if (vertices_.size() > capacity_) {
        capacity_ = std::max(vertices_.size(), capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
    program_.use();
    glUniformMatrix4fv(u_view_projection_, 1, GL_FALSE, &view_projection[0][0]);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written, so surfaces hide the effects while overlapping effects do
    // not cut each other out.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (const Batch& b : batches_) {
        // The separate alpha factors keep an opaque target opaque: a source alpha of 0.3 over 1.0
        // gives 0.3 + 0.7 = 1.0.
        if (b.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(u_round_, b.round ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    // glClear obeys the depth mask too, so leaving it off would stop the next depth clear. Culling
    // stays disabled for the caller to set.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace deuce
