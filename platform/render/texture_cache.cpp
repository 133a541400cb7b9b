#include "platform/render/texture_cache.h"

#include "platform/image.h"
#include "platform/render/frame_buffer.h"

namespace deuce {

namespace {
// Frames a texture may go unused before it is dropped (about two seconds at 60 frames a second).
constexpr std::uint64_t keep_frames = 120;
}  // namespace

Texture_Cache::Texture_Cache() { entries_.reserve(256); }

Texture_Cache::~Texture_Cache() {
    for (Entry& e : entries_) glDeleteTextures(1, &e.texture);
    if (white_) glDeleteTextures(1, &white_);
}

void Texture_Cache::create_builtin() {
    software_ = software_rasteriser();
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint Texture_Cache::get(const Image* image, bool mipmaps) {
    if (!image || image->empty()) return white_;
    const bool has_pixels =
        image->rgba.size() >= static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4;
    Entry* e = nullptr;
    if (image == last_image_ && last_entry_) {
        e = last_entry_;
    } else if ((e = find(image)) == nullptr) {
        if (!has_pixels) return white_;
        entries_.emplace_back();
        e = &entries_.back();
        e->image = image;
    }
    last_image_ = image;
    last_entry_ = e;
    if (!has_pixels) {
        // Without a copy only the texture made from that very version can be shown.
        if (!e->cpu_freed || e->version != image->version || e->width != image->width || e->height != image->height)
            return white_;
        // Mipmaps asked for later cannot be made any more; it is drawn filtered without them.
        if (e->repeat != image->repeat || e->smooth != image->smooth) set_sampling(*image, *e);
    } else {
        const bool changed = e->texture == 0 || e->version != image->version || e->width != image->width ||
                             e->height != image->height || e->pixels != image->rgba.data() ||
                             e->repeat != image->repeat || e->smooth != image->smooth;
        if (changed || (mipmaps && image->smooth && !e->mipmapped)) upload(*image, *e, mipmaps || e->mipmapped);
    }
    e->last_used = frame_;
    e->scene = scene_;
    return e->texture;
}

void Texture_Cache::upload(const Image& image, Entry& e, bool mipmaps) {
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    e.mipmapped = mipmaps && image.smooth;
    if (e.mipmapped) upload_mipmaps(image);
    set_sampling(image, e);
    e.version = image.version;
    e.width = image.width;
    e.height = image.height;
    e.pixels = image.rgba.data();
    e.cpu_freed = false;
    e.kept_for_run = false;
    if (image.free_after_upload) {
        // The owner allows it (see Image): the copy would only double the picture in memory.
        std::vector<std::uint8_t>().swap(const_cast<Image&>(image).rgba);
        e.pixels = nullptr;
        e.cpu_freed = true;
        e.kept_for_run = image.kept_for_run;
    }
}

void Texture_Cache::set_sampling(const Image& image, Entry& e) {
    glBindTexture(GL_TEXTURE_2D, e.texture);
    const GLint wrap = image.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // A CPU rasteriser pays for every texel read: one mipmap level a pixel instead of two.
    // (The nearest level's seams fall on distant, minified surfaces, where they do not show.)
    const GLint mip = software_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, image.smooth ? (e.mipmapped ? mip : GL_LINEAR) : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, image.smooth ? GL_LINEAR : GL_NEAREST);
    e.repeat = image.repeat;
    e.smooth = image.smooth;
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
            const std::uint8_t* row0 =
                source + static_cast<std::size_t>(h > 1 ? 2 * y : y) * static_cast<std::size_t>(w) * 4;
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
    for (std::size_t i = 0; i < entries_.size();) {
        // A texture that is a picture's only copy cannot be made again mid-play, so it stays while
        // its scene is shown; one of a scene gone goes like the rest unless its picture lasts the run.
        const Entry& e = entries_[i];
        const bool only_copy = e.cpu_freed && (e.kept_for_run || e.scene == scene_);
        if (frame_ - e.last_used > keep_frames && !only_copy) {
            glDeleteTextures(1, &entries_[i].texture);
            entries_[i] = entries_.back();
            entries_.pop_back();
        } else {
            ++i;
        }
    }
}

Texture_Cache::Entry* Texture_Cache::find(const Image* image) {
    for (Entry& e : entries_)
        if (e.image == image) return &e;
    return nullptr;
}

}  // namespace deuce
