#pragma once
// The interface's quads over the 3D scene, in pixels: one vertex buffer for the frame, one draw
// per run of quads sharing a picture.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/render/gl.h"
#include "platform/render/shader.h"

namespace deuce {

class Texture_Cache;
struct Ui_Quad;

class Ui_Pass {
public:
    Ui_Pass();
    ~Ui_Pass();
    Ui_Pass(const Ui_Pass&) = delete;
    Ui_Pass& operator=(const Ui_Pass&) = delete;

    bool create(std::string& error);
    void draw(const std::vector<Ui_Quad>& quads, const Vec2& screen, Texture_Cache& textures);
    // Draws nothing with each kind of picture sampling (wrapped or clamped, smooth or sharp, sides a
    // power of two or not), so a software rasteriser builds those programs now, not when a screen
    // first shows such a picture.
    void warm_up(const Vec2& screen, Texture_Cache& textures);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    void grow(std::size_t quads);

    Shader_Program program_;
    GLint u_screen_ = -1;
    GLint u_texture_ = -1;
    GLuint vao_ = 0;
    GLuint vertex_buffer_ = 0;
    GLuint index_buffer_ = 0;
    std::size_t capacity_ = 0;  // quads
    std::vector<Vertex> vertices_;
    std::vector<GLuint> quad_textures_;
    std::vector<Image> warm_images_;
};

}  // namespace deuce
