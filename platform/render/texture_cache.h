#pragma once
// Pictures on the GPU, keyed by the Image and its version: a picture is uploaded again when its
// version changes. Entries not drawn for a while are dropped, so a freed Image whose address is
// reused later does not show the old pixels. A picture marked free_after_upload loses its CPU copy
// once uploaded and is drawn from its texture alone, which then stays while the scene that drew it
// is shown (for the run when the picture is kept_for_run).
#include <cstdint>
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
    // Before each frame: which scene is drawn (any number that changes with it, e.g. a load count).
    void set_scene(std::uint64_t scene) { scene_ = scene; }
    // Once a frame: forgets textures not used for a while.
    void end_frame();

private:
    bool software_ = false;  // a CPU rasteriser: one mipmap level a pixel
    struct Entry {
        const Image* image = nullptr;
        GLuint texture = 0;
        std::uint32_t version = 0;
        int width = 0;
        int height = 0;
        const void* pixels = nullptr;
        bool repeat = true;
        bool smooth = true;
        bool mipmapped = false;
        bool cpu_freed = false;  // the texture is the only copy of the picture
        bool kept_for_run = false;
        std::uint64_t last_used = 0;
        std::uint64_t scene = 0;  // last drawn while this scene was shown
    };
    Entry* find(const Image* image);
    void upload(const Image& image, Entry& e, bool mipmaps);
    void set_sampling(const Image& image, Entry& e);
    // Levels 1.. of the chain, box-filtered here: software drivers would otherwise compile a blit
    // program on the first glGenerateMipmap (a quarter of a second on llvmpipe).
    void upload_mipmaps(const Image& image);

    // A scene draws a few dozen pictures: a flat list with room taken once, so a picture shown
    // for the first time mid-match (a banner) allocates nothing.
    std::vector<Entry> entries_;
    GLuint white_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t scene_ = 0;
    const Image* last_image_ = nullptr;
    Entry* last_entry_ = nullptr;
    std::vector<std::uint8_t> level_;  // scratch for the mipmap chain, kept between uploads
    std::vector<std::uint8_t> next_level_;
};

}  // namespace deuce
