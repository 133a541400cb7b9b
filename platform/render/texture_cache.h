#pragma once
// Pictures on the GPU, keyed by the Image and its version: a picture is uploaded again when its
// version changes. Entries not drawn for a while are dropped, so a freed Image whose address is
// reused later does not show the old pixels.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/gl.h"

namespace deuce {

struct Image;

class Texture_Cache {
public:
    Texture_Cache();
    ~Texture_Cache();
    Texture_Cache(const Texture_Cache&) = delete;
    Texture_Cache& operator=(const Texture_Cache&) = delete;

    void create_builtin();
    // The texture for a picture (a white texel for null or empty pictures). Mipmapped for 3D use.
    GLuint get(const Image* image, bool mipmaps);
    GLuint white() const { return white_; }
    // Once a frame: forgets textures not used for a while.
    void end_frame();

private:
    struct Entry {
        GLuint texture = 0;
        std::uint32_t version = 0;
        int width = 0;
        int height = 0;
        const void* pixels = nullptr;
        bool repeat = true;
        bool smooth = true;
        bool mipmapped = false;
        std::uint64_t last_used = 0;
    };
    void upload(const Image& image, Entry& e, bool mipmaps);
    // Levels 1.. of the chain, box-filtered here: software drivers would otherwise compile a blit
    // program on the first glGenerateMipmap (a quarter of a second on llvmpipe).
    void upload_mipmaps(const Image& image);

    std::unordered_map<const Image*, Entry> entries_;
    GLuint white_ = 0;
    std::uint64_t frame_ = 0;
    const Image* last_image_ = nullptr;
    Entry* last_entry_ = nullptr;
    std::vector<std::uint8_t> level_;  // scratch for the mipmap chain, kept between uploads
    std::vector<std::uint8_t> next_level_;
};

}  // namespace deuce
