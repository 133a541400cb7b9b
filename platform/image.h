#pragma once
// Pictures in memory (RGBA, 8 bits a channel, rows from the top). Loaded from PNG or JPEG, or generated.
// The renderer uploads a picture again whenever its version changes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"

namespace deuce {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t version = 1;  // bump after changing pixels
    bool repeat = true;         // texture wrap mode when drawn
    bool smooth = true;         // linear filtering
    // Set by an owner that never reads the pixels back (file pictures): a renderer then frees rgba
    // once the picture is on the GPU; width, height and version stay. Its texture is kept while the
    // scene that drew it is shown, or for the run when the owner keeps the object and its pixels
    // unchanged that long (kept_for_run); otherwise the owner decodes it again for a later scene.
    bool free_after_upload = false;
    bool kept_for_run = false;

    bool empty() const { return width <= 0 || height <= 0; }
    void resize(int w, int h, Color fill = Color(0, 0, 0, 0));
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& c);
};

// A PNG or JPEG file. False (and a message) when it is missing or not a picture; out is left empty.
bool load_image(const std::filesystem::path& file, Image& out, std::string& error);
// How large a picture from outside may be once decoded.
struct Decode_Limits {
    int max_side = 8192;                           // pixels
    std::size_t max_bytes = 256u * 1024u * 1024u;  // of decoded RGBA
};

// Decodes PNG (libspng) or JPEG (libjpeg-turbo) bytes from outside (downloads); false when they are
// not a picture or it would pass the limits, which are checked before the pixels take memory.
bool decode_image(const std::uint8_t* data, std::size_t size, Image& out, std::string& error,
                  const Decode_Limits& limits = Decode_Limits());
// The size a PNG or JPEG says it has, read from its header without decoding it (so a download that
// claims to be huge can be refused before memory is spent on it). False when it is not a picture.
bool peek_image_size(const std::uint8_t* data, std::size_t size, int& width, int& height);
// Shrinks a picture larger than max_side on a side to fit, keeping its aspect: each new pixel is the
// mean of the pixels it covers, weighted by their opacity. A smaller picture is left as it is.
void shrink_to_fit(Image& image, int max_side);
// False, with why, unless every byte reached the file; written beside it and renamed over it, so a
// failed write leaves what was there before. A target that is not a regular file is refused.
bool write_png(const std::filesystem::path& file, const Image& image, std::string& error);
bool write_png(const std::filesystem::path& file, const Image& image);

}  // namespace deuce
