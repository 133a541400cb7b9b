#include "platform/render/texture_cache.h"

#include "platform/image.h"

namespace deuce {

namespace {
// Frames a texture may go unused before it is dropped (about two seconds at 60 frames a second).
constexpr std::uint64_t keep_frames = 120;
}  // namespace

Texture_Cache::Texture_Cache() { entries_.reserve(256); }

Texture_Cache::~Texture_Cache() {
    for (std::pair<const Image* const, Entry>& e : entries_) glDeleteTextures(1, &e.second.texture);
    if (white_) glDeleteTextures(1, &white_);
}

void Texture_Cache::create_builtin() {
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint Texture_Cache::get(const Image* image, bool mipmaps) {
    if (!image || image->empty() ||
        image->rgba.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
        return white_;
    Entry* e = nullptr;
    if (image == last_image_ && last_entry_) {
        e = last_entry_;
    } else {
        e = &entries_[image];
        last_image_ = image;
        last_entry_ = e;
    }
    const bool changed = e->texture == 0 || e->version != image->version || e->width != image->width ||
                         e->height != image->height || e->pixels != image->rgba.data() ||
                         e->repeat != image->repeat || e->smooth != image->smooth;
    if (changed || (mipmaps && image->smooth && !e->mipmapped)) upload(*image, *e, mipmaps || e->mipmapped);
    e->last_used = frame_;
    return e->texture;
}

void Texture_Cache::upload(const Image& image, Entry& e, bool mipmaps) {
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    const GLint wrap = image.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool mip = mipmaps && image.smooth;
    if (mip) upload_mipmaps(image);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    image.smooth ? (mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, image.smooth ? GL_LINEAR : GL_NEAREST);
    e.version = image.version;
    e.width = image.width;
    e.height = image.height;
    e.pixels = image.rgba.data();
    e.repeat = image.repeat;
    e.smooth = image.smooth;
    e.mipmapped = mip;
}

void Texture_Cache::upload_mipmaps(const Image& image) {
    int w = image.width;
    int h = image.height;
    const std::uint8_t* source = image.rgba.data();
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = w > 1 ? w / 2 : 1;
        const int nh = h > 1 ? h / 2 : 1;
        next_level_.resize(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
        // Each texel is the mean of the 2x2 block above it (a lone row or column counts twice;
        // the last row or column of an odd size is left out, as GL's own rule allows).
        for (int y = 0; y < nh; ++y) {
            const std::uint8_t* row0 = source + static_cast<std::size_t>(h > 1 ? 2 * y : y) * static_cast<std::size_t>(w) * 4;
            const std::uint8_t* row1 = h > 1 ? row0 + static_cast<std::size_t>(w) * 4 : row0;
            std::uint8_t* out = next_level_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) * 4;
            for (int x = 0; x < nw; ++x) {
                const std::size_t a = static_cast<std::size_t>(w > 1 ? 2 * x : x) * 4;
                const std::size_t b = w > 1 ? a + 4 : a;
                for (std::size_t c = 0; c < 4; ++c)
                    out[static_cast<std::size_t>(x) * 4 + c] =
                        static_cast<std::uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next_level_.data());
        level_.swap(next_level_);
        source = level_.data();
        w = nw;
        h = nh;
    }
}

void Texture_Cache::end_frame() {
    ++frame_;
    last_image_ = nullptr;
    last_entry_ = nullptr;
    for (std::unordered_map<const Image*, Entry>::iterator it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.last_used > keep_frames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace deuce
