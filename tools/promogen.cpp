// Draws the pictures of the sample promotion feeds from assets/promo/pictures.tsv.
// Runs at build time on the host:
//   deuce_promogen PICTURES_TSV OUT_DIR
// writes OUT_DIR/<file> for every row: a vertical gradient with a motif in the accent colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// No alpha here: the pictures are written fully opaque.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// Reads the six digits as one number and splits it by shifts. On failure it returns false and
// leaves `out` untouched.
bool parse_colour(const std::string& text, Colour& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    out.r = static_cast<float>((v >> 16) & 0xff) / 255.0f;
    out.g = static_cast<float>((v >> 8) & 0xff) / 255.0f;
    out.b = static_cast<float>(v & 0xff) / 255.0f;
    return true;
}

// t is not clamped, so callers must pass 0..1; the shares that motif() returns stay in that range.
Colour mix(const Colour& a, const Colour& b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Cover {
    float accent = 0.0f;  // share of the accent colour
    float shade = 0.0f;   // share of a dark silhouette drawn over it
};

// What covers the point (u, v), both 0..1 with v down; soft edges.
Cover motif(const std::string& kind, float u, float v, float aspect) {
    const float edge = 0.01f;
    Cover c;
    if (kind == "sun") {
        // Multiplying by the aspect ratio measures horizontal distance in picture heights, so the
        // disc stays round in wide pictures.
        const float dx = (u - 0.7f) * aspect;
        const float dy = v - 0.45f;
        c.accent = std::clamp((0.25f - std::sqrt(dx * dx + dy * dy)) / edge, 0.0f, 1.0f);
        // A skyline of blocks in front of it.
        const int block = static_cast<int>(u * 12.0f);
        // The multiplication and remainder scatter the roof heights in a fixed pattern: blocks 0
        // to 4 start at v 0.62, 0.74, 0.86, 0.68 and 0.80, then it repeats.
        const float roof = 0.62f + 0.06f * static_cast<float>((block * 7) % 5);
        c.shade = v > roof ? 1.0f : 0.0f;
    } else if (kind == "waves") {
        for (int k = 0; k < 3; ++k) {
            const float base = 0.55f + 0.14f * static_cast<float>(k);
            const float crest = base + 0.04f * std::sin(u * 18.0f + static_cast<float>(k) * 1.7f);
            // Keeps the strongest of the three bands, so a later wave cannot erase an earlier one.
            c.accent = std::max(c.accent, std::clamp((0.025f - std::fabs(v - crest)) / edge, 0.0f, 1.0f));
        }
    } else if (kind == "peaks") {
        const float a = 0.85f - 1.4f * std::fabs(u - 0.35f);
        const float b = 0.75f - 1.1f * std::fabs(u - 0.72f);
        // a and b are heights above the bottom edge, while v runs downwards, hence the
        // subtraction. At u 0.35 the first peak is 0.85 high, so the ridge lies at v 0.15 and the
        // accent cap ends at 0.27.
        const float ground = 1.0f - std::max(a, b);  // v of the ridge
        const float snow_line = ground + 0.12f;
        const float below = std::clamp((v - ground) / edge, 0.0f, 1.0f);
        c.accent = below * (v < snow_line ? 1.0f : 0.0f);
        c.shade = below * (v >= snow_line ? 0.7f : 0.0f);
    }
    return c;
}

std::uint8_t byte(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Handles one picture per row and stops at the first bad row or failed write with exit code 1;
// pictures from earlier rows stay on disk.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURES_TSV OUT_DIR\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::filesystem::path out_dir = argv[2];
    std::filesystem::create_directories(out_dir);
    std::string line;
    int number = 0;
    int written = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string file, top_text, bottom_text, accent_text, kind;
        int width = 0;
        int height = 0;
        Colour top, bottom, accent;
        row >> file >> width >> height >> top_text >> bottom_text >> accent_text >> kind;
        // The stream test comes first because it covers missing or non-numeric fields. The 4096
        // limit bounds the pixel buffer at 64 MiB, and names containing '/' are refused because
        // they are joined directly to OUT_DIR.
        if (!row || width <= 0 || height <= 0 || width > 4096 || height > 4096 || !parse_colour(top_text, top) ||
            !parse_colour(bottom_text, bottom) || !parse_colour(accent_text, accent) ||
            file.find('/') != std::string::npos) {
            std::fprintf(stderr, "%s:%d: expected 'file width height #top #bottom #accent motif'\n", argv[1], number);
            return 1;
        }
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Samples pixel centres: at width 4, u runs 0.125, 0.375, 0.625, 0.875.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
                const Cover cover = motif(kind, u, v, aspect);
                const Colour dark{0.08f, 0.08f, 0.12f};
                // The innermost mix is the gradient, then the accent, then the silhouette on top.
                // The 0.85 factor lets some of the picture show through even at full shade.
                const Colour c = mix(mix(mix(top, bottom, v), accent, cover.accent), dark, cover.shade * 0.85f);
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
                p[0] = byte(c.r);
                p[1] = byte(c.g);
                p[2] = byte(c.b);
                p[3] = 255;
            }
        }
        const std::filesystem::path target = out_dir / file;
        if (!stbi_write_png(target.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], target.string().c_str());
            return 1;
        }
        ++written;
    }
    // A list holding only comments and blank lines is treated as a failure, so the caller does not
    // take an empty output for success.
    if (written == 0) {
        std::fprintf(stderr, "%s: %s names no pictures\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
