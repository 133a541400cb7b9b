#pragma once
// Trails and particles: geometry built on the CPU each frame for the camera in use (ribbons and
// spots face it), drawn after the opaque and transparent surfaces without writing depth.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render/gl.h"
#include "platform/render/shader.h"

namespace deuce {

class Particle_System;
class Trail;

class Effects_Pass {
public:
    Effects_Pass();
    ~Effects_Pass();
    Effects_Pass(const Effects_Pass&) = delete;
    Effects_Pass& operator=(const Effects_Pass&) = delete;

    bool create(std::string& error);
    // now: game seconds. Trails are drawn through their recorded points and then `head`.
    void draw(const std::vector<const Trail*>& trails, const std::vector<Vec3>& trail_heads,
              const std::vector<const Particle_System*>& systems, double now, const Mat4& view_projection,
              const Vec3& camera_position, const Vec3& camera_right, const Vec3& camera_up);
    // False until the pass has drawn once. Its first draw, with nothing to draw, is an invisible
    // triangle in each blend mode: a driver that builds its programs on first use (llvmpipe) does it
    // then, at scene load, rather than when the ball is first served.
    bool warmed() const { return warmed_; }

private:
    struct Vertex {
        float x, y, z, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Batch {
        GLint first;
        GLsizei count;
        bool additive;
        bool round;
    };
    void add_trail(const Trail& trail, const Vec3& head, double now, const Vec3& camera_position);
    void add_particles(const Particle_System& system, double now, const Vec3& right, const Vec3& up);
    void push(const Vec3& p, float u, float v, const Color& c);

    Shader_Program program_;
    GLint u_view_projection_ = -1;
    GLint u_round_ = -1;
    GLuint vao_ = 0;
    GLuint vertex_buffer_ = 0;
    std::size_t capacity_ = 0;  // vertices on the GPU
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    bool warmed_ = false;
};

}  // namespace deuce
