/*
 * Draws a frame's 2D quads in list order with one shader program, one streamed vertex buffer and
 * one prebuilt index buffer. create() must succeed before anything is drawn; it ends by calling
 * grow(), which sizes the CPU vectors and both GL buffers to the same quad capacity. draw() turns
 * quads into vertices, resolves their textures through the cache, uploads everything at once and
 * then issues a draw per run of equal textures. warm_up() sends tiny transparent quads down that
 * same path.
 */
#include "platform/render/ui_pass.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/texture_cache.h"
#include "platform/ui_draw.h"

namespace deuce {

namespace {
// Adding 0.5 rounds to nearest: 0.5 becomes 128, while 1.0 gives 255.5 and truncates to 255. The
// clamp keeps the cast within a byte's range.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Ui_Pass::Ui_Pass() = default;

Ui_Pass::~Ui_Pass() {
    // The GL context that made these names must still be current here.
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertex_buffer_) glDeleteBuffers(1, &vertex_buffer_);
    if (index_buffer_) glDeleteBuffers(1, &index_buffer_);
}

bool Ui_Pass::create(std::string& error) {
    if (!program_.build("interface", ui_vertex_source, ui_fragment_source, error)) return false;
    u_screen_ = program_.uniform("u_screen");
    u_texture_ = program_.uniform("u_texture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &index_buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // The vertex array records this binding, and each attribute pointer records the vertex buffer
    // bound when it is set, so grow() can reallocate both without setting the attributes again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    grow(4096);
    return true;
}

void Ui_Pass::grow(std::size_t quads) {
    capacity_ = quads;
    vertices_.reserve(capacity_ * 4);
    quad_textures_.reserve(capacity_);
    std::vector<std::uint32_t> indices;
    indices.reserve(capacity_ * 6);
    for (std::uint32_t q = 0; q < capacity_; ++q) {
        // Quad 1 starts at vertex 4 and gives indices 4, 5, 6 and 4, 6, 7, matching the corner
        // order draw() writes.
        const std::uint32_t b = q * 4;
        for (std::uint32_t i : {b, b + 1, b + 2, b, b + 2, b + 3}) indices.push_back(i);
    }
    // Bound first, because the element buffer binding below belongs to whichever vertex array is
    // current.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * 4 * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
}

void Ui_Pass::draw(const std::vector<Ui_Quad>& quads, const Vec2& screen, Texture_Cache& textures) {
    if (quads.empty()) return;
    // A frame with more quads than ever before grows the buffers once.
    if (quads.size() > capacity_) grow(std::max(quads.size(), capacity_ * 2));
    vertices_.clear();
    quad_textures_.clear();
    for (const Ui_Quad& q : quads) {
        // Resolved before the draw loop, since a lookup may upload and so change the bound
        // texture.
        quad_textures_.push_back(textures.get(q.image, false));
        const std::uint8_t r = to_byte(q.color.r), g = to_byte(q.color.g), b = to_byte(q.color.b),
                           a = to_byte(q.color.a);
        // Corners bottom-left, bottom-right, top-right, top-left; v = uv_min.y is the picture's top.
        vertices_.push_back(Vertex{q.min.x, q.min.y, q.uv_min.x, q.uv_max.y, r, g, b, a});
        vertices_.push_back(Vertex{q.max.x, q.min.y, q.uv_max.x, q.uv_max.y, r, g, b, a});
        vertices_.push_back(Vertex{q.max.x, q.max.y, q.uv_max.x, q.uv_min.y, r, g, b, a});
        vertices_.push_back(Vertex{q.min.x, q.max.y, q.uv_min.x, q.uv_min.y, r, g, b, a});
    }
    glDisable(GL_DEPTH_TEST);
    // Only blending is switched back at the end; depth testing, depth writes and culling stay off
    // for whatever draws next.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: source 0.5 over 1 gives 0.5 +
    // 0.5 = 1, not 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(u_screen_, screen.x, screen.y);
    glUniform1i(u_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
    // One draw per run of quads with the same texture (solid quads share the white one).
    std::size_t start = 0;
    // Only neighbours are merged, which keeps later quads on top: textures A, A, B, A take three
    // draws.
    while (start < quads.size()) {
        const GLuint texture = quad_textures_[start];
        std::size_t end = start + 1;
        while (end < quads.size() && quad_textures_[end] == texture) ++end;
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(start * 6 * sizeof(std::uint32_t)));
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void Ui_Pass::warm_up(const Vec2& screen, Texture_Cache& textures) {
    // Held in a member because the cache keys entries by image address, which must outlast this
    // call.
    warm_images_.clear();
    for (int kind = 0; kind < 8; ++kind) {
        Image image;
        // The three bits cover each mix of repeat, smooth and side: kind 5 is a repeating,
        // unsmoothed 3 x 3 picture.
        const int side = kind & 4 ? 3 : 2;
        image.resize(side, side, Color(1.0f, 1.0f, 1.0f, 1.0f));
        image.repeat = (kind & 1) != 0;
        image.smooth = (kind & 2) != 0;
        warm_images_.push_back(std::move(image));
    }
    std::vector<Ui_Quad> quads;
    // Pointers are taken only once the vector is full, as growing it would move the images.
    for (const Image& image : warm_images_) {
        // One pixel, wholly transparent: blending leaves the target as it was.
        Ui_Quad q;
        q.min = Vec2(0.0f);
        q.max = Vec2(1.0f);
        q.color = Color(1.0f, 1.0f, 1.0f, 0.0f);
        q.image = &image;
        quads.push_back(q);
    }
    draw(quads, screen, textures);
    // The textures go with the cache's next sweep; the programs stay.
}

}  // namespace deuce
