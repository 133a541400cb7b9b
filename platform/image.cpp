#include "platform/image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <spng.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

namespace deuce {

// Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives
// 255.
static std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The old pixels are not kept; the whole picture becomes the fill colour. A negative side counts
// as 0 and leaves no pixels.
void Image::resize(int w, int h, Color fill) {
    width = std::max(0, w);
    height = std::max(0, h);
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = to_byte(fill.r);
        rgba[i + 1] = to_byte(fill.g);
        rgba[i + 2] = to_byte(fill.b);
        rgba[i + 3] = to_byte(fill.a);
    }
    ++version;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0.0f);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    if (i + 4 > rgba.size()) return Color(0.0f);  // the pixels went to the GPU
    return Color(rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f);
}

void Image::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    if (i + 4 > rgba.size()) return;
    rgba[i] = to_byte(c.r);
    rgba[i + 1] = to_byte(c.g);
    rgba[i + 2] = to_byte(c.b);
    rgba[i + 3] = to_byte(c.a);
}

// Decoded pixels become the picture's.
static bool hand_over(std::vector<std::uint8_t>& pixels, int w, int h, Image& out) {
    out.width = w;
    out.height = h;
    out.rgba.swap(pixels);
    ++out.version;
    return true;
}

// Takes over a buffer from stb_image: copies it into out and frees it. A null buffer means
// decoding failed; out is then untouched and error holds the reason.
static bool take(stbi_uc* pixels, int w, int h, Image& out, std::string& error) {
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    ++out.version;
    stbi_image_free(pixels);
    return true;
}

// A chunk that claims more bytes than there are is refused before any decoder sees it (stb_image
// once grew its buffer to such a claim: 93 bytes could ask for 2 GB).
static bool png_chunks_fit(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, signature, 8) != 0) return true;  // not a PNG
    std::size_t at = 8;
    while (at + 8 <= size) {
        const std::size_t length = (static_cast<std::size_t>(data[at]) << 24) |
                                   (static_cast<std::size_t>(data[at + 1]) << 16) |
                                   (static_cast<std::size_t>(data[at + 2]) << 8) | data[at + 3];
        if (length > size - at - 8) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;
}

// JPEG goes to libjpeg-turbo: stb_image's JPEG decoder (the 2022 one Debian ships) overruns its
// Huffman tables and shifts past its bit buffer on corrupt data, and pictures come from the network.
static bool is_jpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

// Owns a TurboJPEG decompressor for one call.
class Jpeg_Decoder {
public:
    Jpeg_Decoder() : handle_(tjInitDecompress()) {}
    ~Jpeg_Decoder() {
        if (handle_) tjDestroy(handle_);
    }
    Jpeg_Decoder(const Jpeg_Decoder&) = delete;
    Jpeg_Decoder& operator=(const Jpeg_Decoder&) = delete;

    tjhandle get() const { return handle_; }
    std::string error() const { return handle_ ? tjGetErrorStr2(handle_) : "no JPEG decoder"; }

    bool header(const std::uint8_t* data, std::size_t size, int& width, int& height) {
        int subsampling = 0;
        int colourspace = 0;
        // The size bound protects the cast below, as unsigned long has 32 bits on some platforms.
        return handle_ && size <= 0xFFFFFFFFu &&
               tjDecompressHeader3(handle_, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                                   &colourspace) == 0 &&
               width > 0 && height > 0;
    }

private:
    tjhandle handle_;
};

static bool decode_jpeg(const std::uint8_t* data, std::size_t size, Image& out, std::string& error,
                        const Decode_Limits& limits) {
    Jpeg_Decoder decoder;
    int w = 0;
    int h = 0;
    if (!decoder.header(data, size, w, h)) {
        error = decoder.error();
        return false;
    }
    if (w > limits.max_side || h > limits.max_side ||
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 > limits.max_bytes) {
        error = std::to_string(w) + "x" + std::to_string(h) + " is past the limits of " +
                std::to_string(limits.max_side) + " on a side and " + std::to_string(limits.max_bytes) + " bytes";
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // A damaged picture is refused, not shown half grey; a progressive one may not spend forever in scans.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(decoder.get(), data, static_cast<unsigned long>(size), pixels.data(), w, w * 4, h, TJPF_RGBA,
                      flags) != 0) {
        error = decoder.error();
        return false;
    }
    return hand_over(pixels, w, h, out);
}

// Asset pictures: PNG through stb_image (the game's own files, decoded at every scene load), JPEG
// through libjpeg-turbo with no size limits beyond the format's.
bool load_image(const std::filesystem::path& file, Image& out, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::uint8_t head[2] = {0, 0};
    const bool jpeg = std::fread(head, 1, 2, f) == 2 && is_jpeg(head, 2);
    if (!jpeg) {
        std::fseek(f, 0, SEEK_SET);
        int w = 0;
        int h = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load_from_file(f, &w, &h, &channels, 4);
        std::fclose(f);
        if (!take(pixels, w, h, out, error)) {
            error = file.string() + ": " + error;
            return false;
        }
        return true;
    }
    std::vector<std::uint8_t> bytes(head, head + 2);
    std::uint8_t chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    if (!decode_jpeg(bytes.data(), bytes.size(), out, error, Decode_Limits{})) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

// Owns a libspng decoder for one call. Pictures from outside go through it rather than stb_image:
// it refuses a picture past the size limits before it spends memory on it, and caps what the
// ancillary chunks (text, profiles) may hold.
class Png_Decoder {
public:
    Png_Decoder(const std::uint8_t* data, std::size_t size, int max_side, bool check_crc) : ctx_(spng_ctx_new(0)) {
        if (!ctx_) return;
        const std::uint32_t side = static_cast<std::uint32_t>(std::max(1, max_side));
        spng_set_image_limits(ctx_, side, side);
        spng_set_chunk_limits(ctx_, 1u << 20, 4u << 20);
        spng_set_option(ctx_, SPNG_CHUNK_COUNT_LIMIT, 1000);
        // The size peek reads only the header; whether the rest is sound is the decoder's business.
        if (!check_crc) spng_set_crc_action(ctx_, SPNG_CRC_USE, SPNG_CRC_USE);
        status_ = spng_set_png_buffer(ctx_, data, size);
    }
    ~Png_Decoder() {
        if (ctx_) spng_ctx_free(ctx_);
    }
    Png_Decoder(const Png_Decoder&) = delete;
    Png_Decoder& operator=(const Png_Decoder&) = delete;

    bool header(int& width, int& height) {
        spng_ihdr ihdr = {};
        if (!ctx_ || status_ != 0 || (status_ = spng_get_ihdr(ctx_, &ihdr)) != 0) return false;
        width = static_cast<int>(ihdr.width);
        height = static_cast<int>(ihdr.height);
        return width > 0 && height > 0;
    }
    bool decode(std::size_t max_bytes, Image& out, std::string& error) {
        int w = 0;
        int h = 0;
        std::size_t bytes = 0;
        if (!header(w, h) || (status_ = spng_decoded_image_size(ctx_, SPNG_FMT_RGBA8, &bytes)) != 0) {
            error = this->error();
            return false;
        }
        if (bytes > max_bytes) {
            error = std::to_string(w) + "x" + std::to_string(h) + " would take more than " + std::to_string(max_bytes) +
                    " bytes";
            return false;
        }
        std::vector<std::uint8_t> pixels(bytes);
        if ((status_ = spng_decode_image(ctx_, pixels.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) != 0) {
            error = this->error();
            return false;
        }
        return hand_over(pixels, w, h, out);
    }
    std::string error() const { return ctx_ ? spng_strerror(status_) : "no PNG decoder"; }

private:
    spng_ctx* ctx_;
    int status_ = 0;
};

bool decode_image(const std::uint8_t* data, std::size_t size, Image& out, std::string& error,
                  const Decode_Limits& limits) {
    if (!data || size == 0 || size > 64u * 1024u * 1024u) {
        error = "no picture data";
        return false;
    }
    if (is_jpeg(data, size)) return decode_jpeg(data, size, out, error, limits);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, signature, 8) != 0) {
        error = "not of a known type (neither PNG nor JPEG)";
        return false;
    }
    if (!png_chunks_fit(data, size)) {
        error = "a PNG chunk runs past the end of the data";
        return false;
    }
    Png_Decoder decoder(data, size, limits.max_side, true);
    return decoder.decode(limits.max_bytes, out, error);
}

bool peek_image_size(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (!data || size == 0 || size > 64u * 1024u * 1024u) return false;
    if (is_jpeg(data, size)) {
        Jpeg_Decoder decoder;
        return decoder.header(data, size, width, height);
    }
    // The limits of the format itself: a larger claim is refused by the caller's own limit.
    Png_Decoder decoder(data, size, 0x7fffffff, false);
    return decoder.header(width, height);
}

void shrink_to_fit(Image& image, int max_side) {
    if (image.empty() || max_side < 1 || (image.width <= max_side && image.height <= max_side)) return;
    if (image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) return;
    const double scale = static_cast<double>(max_side) / static_cast<double>(std::max(image.width, image.height));
    const int w = std::max(1, static_cast<int>(std::lround(image.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height * scale)));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const int y0 = static_cast<int>(static_cast<long long>(y) * image.height / h);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * image.height / h));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * image.width / w);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * image.width / w));
            // Colours weighted by opacity, so clear pixels lend the edge no colour of theirs.
            std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p =
                    &image.rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width) +
                                 static_cast<std::size_t>(x0)) *
                                4];
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    r += static_cast<std::uint64_t>(p[0]) * p[3];
                    g += static_cast<std::uint64_t>(p[1]) * p[3];
                    b += static_cast<std::uint64_t>(p[2]) * p[3];
                    a += p[3];
                    ++n;
                }
            }
            std::uint8_t* q =
                &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            q[0] = static_cast<std::uint8_t>(a ? (r + a / 2) / a : 0);
            q[1] = static_cast<std::uint8_t>(a ? (g + a / 2) / a : 0);
            q[2] = static_cast<std::uint8_t>(a ? (b + a / 2) / a : 0);
            q[3] = static_cast<std::uint8_t>((a + n / 2) / n);
        }
    }
    image.width = w;
    image.height = h;
    image.rgba.swap(out);
    ++image.version;
}

// Writes all of bytes to file, checking every write and the close: a full disk or a device such
// as /dev/full fails here instead of leaving a cut-off file reported as written. A regular file
// that could not be written whole is removed again.
// Written to a temporary file beside the target and renamed over it, so a full disk or a crash leaves
// the picture that was there before, whole. Only a regular file (or nothing) is replaced: a FIFO would
// block, and a device or folder is not a picture.
static bool write_whole_file(const std::filesystem::path& file, const unsigned char* bytes, std::size_t size,
                             std::string& error) {
    std::error_code ec;
    const std::filesystem::file_status target = std::filesystem::status(file, ec);
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)) {
        error = "not a regular file";
        return false;
    }
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    int failure = 0;
    while (done < size && failure == 0) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            failure = n < 0 ? errno : ENOSPC;
    }
    // Some file systems report a full disk only when the data goes out.
    if (failure == 0 && ::fchmod(fd, 0644) != 0) failure = errno;
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), file.c_str()) != 0) failure = errno;
    if (failure == 0) return true;
    error = std::strerror(failure);
    ::unlink(temp.c_str());
    return false;
}

bool write_png(const std::filesystem::path& file, const Image& image, std::string& error) {
    const std::size_t needed =
        static_cast<std::size_t>(std::max(0, image.width)) * static_cast<std::size_t>(std::max(0, image.height)) * 4;
    if (image.empty() || image.rgba.size() < needed) {
        error = "no pixels to write";
        return false;
    }
    int length = 0;
    unsigned char* png =
        stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &length);
    if (!png || length <= 0) {
        error = "cannot encode the picture";
        STBIW_FREE(png);
        return false;
    }
    const bool ok = write_whole_file(file, png, static_cast<std::size_t>(length), error);
    STBIW_FREE(png);
    return ok;
}

bool write_png(const std::filesystem::path& file, const Image& image) {
    std::string error;
    return write_png(file, image, error);
}

}  // namespace deuce
