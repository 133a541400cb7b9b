// Small raster helpers shared by the picture generators that run at build time on the host.
// Header only: each generator is one translation unit that defines STB_IMAGE_WRITE_IMPLEMENTATION.
#pragma once

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace paint {

constexpr double kPi = 3.14159265358979323846;

// Channels nominally run from 0 to 1 and colour is not multiplied by alpha. Nothing here enforces
// the range; write_png clamps on output.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// Interpolates alpha along with the colour. t is clamped, so values outside 0..1 return one of the
// two ends.
inline Colour mix(const Colour& x, const Colour& y, double t) {
    const float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    return Colour{x.r + (y.r - x.r) * k, x.g + (y.g - x.g) * k, x.b + (y.b - x.b) * k, x.a + (y.a - x.a) * k};
}
// Alpha stays as it is and nothing is clamped, so a factor above 1 may push channels past 1 until
// they are written.
inline Colour scaled(const Colour& c, double k) {
    const float f = static_cast<float>(k);
    return Colour{c.r * f, c.g * f, c.b * f, c.a};
}
inline Colour with_alpha(Colour c, double a) {
    c.a = static_cast<float>(a);
    return c;
}
// Eases from 0 at edge0 to 1 at edge1 with zero slope at both ends. Reversed edges give a falling
// ramp: edges 1 and 0 with x 0.25 give t 0.75 and a result of about 0.84. The edges must differ,
// since their difference is the divisor.
inline double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
// Coverage of a signed distance (negative inside) for a pixel of size `pixel`.
inline double coverage(double distance, double pixel) { return std::clamp(0.5 - distance / pixel, 0.0, 1.0); }

// Straight (not premultiplied) RGBA with the origin at the top-left corner.
class Picture {
public:
    // Starts fully transparent unless a fill is given. Widening to size_t before multiplying keeps
    // the pixel count out of int arithmetic.
    Picture(int width, int height, Colour fill = Colour{0.0f, 0.0f, 0.0f, 0.0f})
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows are stored one after another from the top. There is no bounds check, so x and y must
    // lie within the width and height.
    Colour& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Colour& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // "Over" compositing of a straight colour with extra coverage.
    void blend(int x, int y, const Colour& c, double cover = 1.0) {
        const float a = c.a * static_cast<float>(std::clamp(cover, 0.0, 1.0));
        // Leaves pixels outside a shape untouched, which is the common case when a small shape is
        // tested over the whole picture.
        if (a <= 0.0f) return;
        Colour& d = at(x, y);
        const float out_a = a + d.a * (1.0f - a);
        if (out_a <= 0.0f) return;
        // Dividing by the resulting alpha keeps the stored colour straight. White at half coverage
        // over an empty pixel gives 0.5 / 0.5 = 1, so soft edges stay white and do not darken.
        // These lines read the old d.a, so it must be replaced last.
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out_a;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out_a;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out_a;
        d.a = out_a;
    }

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// Straight 8-bit channels, rows from the top: 3 a pixel (RGB) or 4 (RGBA).
inline std::vector<unsigned char> to_bytes(const Picture& picture, int channels) {
    std::vector<unsigned char> bytes(static_cast<size_t>(picture.width()) * picture.height() * channels);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Colour& c = picture.at(x, y);
            unsigned char* p = &bytes[(static_cast<size_t>(y) * picture.width() + x) * channels];
            p[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
            if (channels == 4) p[3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return bytes;
}

// Opaque pictures are written without an alpha channel: smaller files that decode faster at every
// scene load. Pictures whose readers expect RGBA whatever they hold (flags, the icon) keep it.
inline void write_png(const std::filesystem::path& path, const Picture& picture, bool keep_alpha = false) {
    bool opaque = !keep_alpha;
    for (int y = 0; y < picture.height() && opaque; ++y)
        for (int x = 0; x < picture.width() && opaque; ++x) opaque = picture.at(x, y).a >= 1.0f;
    const int channels = opaque ? 3 : 4;
    const std::vector<unsigned char> bytes = to_bytes(picture, channels);
    std::filesystem::create_directories(path.parent_path());
    if (stbi_write_png(path.string().c_str(), picture.width(), picture.height(), channels, bytes.data(),
                       picture.width() * channels) == 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Textures with no alpha go out as JPEG: a fifth of the PNG's bytes for painted surfaces, which is
// most of the web download. A picture with any transparency is refused rather than flattened.
inline void write_jpg(const std::filesystem::path& path, const Picture& picture, int quality) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.at(x, y).a < 1.0f) throw std::runtime_error(path.string() + ": JPEG cannot keep transparency");
    const std::vector<unsigned char> bytes = to_bytes(picture, 3);
    std::filesystem::create_directories(path.parent_path());
    if (stbi_write_jpg(path.string().c_str(), picture.width(), picture.height(), 3, bytes.data(), quality) == 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// "#RRGGBB"; throws with `where` in the message.
inline Colour parse_colour(const std::string& text, const std::string& where) {
    if (text.size() != 7 || text[0] != '#')
        throw std::runtime_error(where + ": '" + text + "' is not a #RRGGBB colour");
    Colour c;
    float* channels[3] = {&c.r, &c.g, &c.b};
    for (int i = 0; i < 3; ++i) {
        // Takes the digit pairs at offsets 1, 3 and 5. In #F2C230 the second pair is C2, which is
        // 194.
        const std::string hex = text.substr(1 + 2 * i, 2);
        char* end = nullptr;
        const long value = std::strtol(hex.c_str(), &end, 16);
        // strtol also accepts leading spaces and signs, so the end check alone would let "+5"
        // through as a pair. Testing the first character rejects it.
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(hex[0])))
            throw std::runtime_error(where + ": '" + text + "' is not a #RRGGBB colour");
        *channels[i] = static_cast<float>(value) / 255.0f;
    }
    return c;
}

// Accepts the text only if the whole of it is one number within the limits, both inclusive;
// otherwise it throws with `where` in front of the message.
inline double parse_number(const std::string& text, double lowest, double highest, const std::string& where) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf". NaN compares false against both limits, so isfinite is
    // what rejects it.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < lowest || value > highest) {
        throw std::runtime_error(where + ": '" + text + "' is not a number from " + std::to_string(lowest) + " to " +
                                 std::to_string(highest));
    }
    return value;
}

// Returns one more part than there are separators and keeps empty ones: "a,,b" split at commas
// gives "a", "" and "b". Empty text gives a single empty part, so the result is never empty.
inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The rows of a tab-separated catalogue: comment lines (#) and blank lines skipped, the first
// column must count 0, 1, 2, ... and every row must have `columns` columns.
struct Row {
    std::string where;  // "file.tsv:12"
    std::vector<std::string> fields;
};
inline std::vector<Row> read_catalogue(const std::filesystem::path& file, size_t columns) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<Row> rows;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        // Counts skipped lines too, so the number in an error matches the line in an editor.
        ++line;
        // Removes the carriage return of Windows line endings first, so that a line holding
        // nothing else counts as blank and the last column stays clean.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        Row row{file.filename().string() + ":" + std::to_string(line), split(text, '\t')};
        if (row.fields.size() != columns) {
            throw std::runtime_error(row.where + ": expected " + std::to_string(columns) +
                                     " tab-separated columns, found " + std::to_string(row.fields.size()));
        }
        // Compares text, so "01" is refused where "1" is expected. After this check a row's index
        // equals its position in the returned vector.
        if (row.fields[0] != std::to_string(rows.size()))
            throw std::runtime_error(row.where + ": index '" + row.fields[0] + "' out of order");
        rows.push_back(std::move(row));
    }
    return rows;
}

// Deterministic hash noise: the same picture on every machine and every build.
inline double hash01(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xffffffu) / static_cast<double>(0x1000000u);
}
// Smooth value noise in 0..1; wraps every `period` cells when period > 0 (tileable pictures).
inline double value_noise(double x, double y, int seed, int period = 0) {
    // floor rather than a plain cast, which would round towards zero: x = -0.3 belongs to cell -1
    // with fraction 0.7.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    // Eased weights have zero slope at cell borders, which hides the grid that linear blending
    // would show.
    const double sx = fx * fx * (3.0 - 2.0 * fx);
    const double sy = fy * fy * (3.0 - 2.0 * fy);
    auto cell = [period, seed](int cx, int cy) {
        if (period > 0) {
            // % keeps the sign of its left operand, so the period is added before a second %. With
            // period 4, cell -1 becomes 3 and cell 4 becomes 0, which makes opposite edges meet.
            cx = ((cx % period) + period) % period;
            cy = ((cy % period) + period) % period;
        }
        return hash01(cx, cy, seed);
    };
    const double a = cell(x0, y0) + (cell(x0 + 1, y0) - cell(x0, y0)) * sx;
    const double b = cell(x0, y0 + 1) + (cell(x0 + 1, y0 + 1) - cell(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}
// Adds octaves of doubling frequency and halving weight, then divides by the total weight to stay
// in 0..1. Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is required, or the
// division is 0 by 0.
inline double fractal_noise(double x, double y, int seed, int octaves, int period = 0) {
    double sum = 0.0;
    double amplitude = 0.5;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Shifting the seed gives each octave its own lattice values, so the layers do not repeat
        // one pattern at different scales.
        sum += value_noise(x, y, seed + i * 31, period) * amplitude;
        total += amplitude;
        x *= 2.0;
        y *= 2.0;
        // The period grows with the coordinates, so each octave still repeats over the same
        // stretch of the picture.
        if (period > 0) period *= 2;
        amplitude *= 0.5;
    }
    return sum / total;
}

}  // namespace paint
