/*
 * Loads TrueType files through stb_truetype and bakes their glyphs into one shared atlas image,
 * once per font, glyph and size. Font_Library turns an asset path into a Font whose id becomes
 * part of the atlas key. Font_Atlas::glyph looks that key up and, on a miss, has place() reserve a
 * rectangle, rasterises into a buffer and copies the coverage into the image's alpha. When it
 * returns null for want of room, the caller has to call reset(), which drops the glyphs and raises
 * the generation so that older quads can be recognised as stale.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/assets.h"
#include "platform/log.h"

namespace deuce {
namespace {

// stb_truetype takes and gives back a few blocks for every glyph it bakes (the outline, its edges, a
// scanline). They come from one fixed block per font, so a new banner's letters baked mid-match cost
// no heap call; the block starts again once every piece of it is given back, which is after each glyph.
struct Glyph_Scratch {
    Glyph_Scratch() {}  // the block is left untouched until a glyph needs it, so unused pages stay unmapped
    static constexpr std::size_t size = 192 * 1024;
    alignas(std::max_align_t) unsigned char bytes[size];
    std::size_t used = 0;
    int live = 0;
    long heap_fallbacks = 0;
};

// Hands out the block front to back, each request rounded up to the strictest alignment: with an
// alignment of 16, 100 bytes take 112. A request that does not fit goes to the heap and is left
// out of live, since scratch_free tells the two kinds apart by address.
void* scratch_alloc(std::size_t n, void* user) {
    auto* scratch = static_cast<Glyph_Scratch*>(user);
    if (!scratch) return std::malloc(n);
    constexpr std::size_t align = alignof(std::max_align_t);
    const std::size_t rounded = (n + align - 1) / align * align;
    // Compared with what is left, not as used + rounded against size; used never passes size, so
    // the subtraction cannot wrap.
    if (rounded > Glyph_Scratch::size - scratch->used) {
        ++scratch->heap_fallbacks;
        return std::malloc(n);
    }
    void* p = scratch->bytes + scratch->used;
    scratch->used += rounded;
    ++scratch->live;
    return p;
}

void scratch_free(void* p, void* user) {
    auto* scratch = static_cast<Glyph_Scratch*>(user);
    const auto* at = static_cast<unsigned char*>(p);
    if (!scratch || at < scratch->bytes || at >= scratch->bytes + Glyph_Scratch::size) {
        std::free(p);
        return;
    }
    // Single pieces are not reused; the space comes back only when the last live piece is
    // returned. A piece that is never freed would keep the block filling up until requests go to
    // the heap.
    if (--scratch->live == 0) scratch->used = 0;
}

}  // namespace
}  // namespace deuce

// These must stand before the stb_truetype include, which otherwise takes malloc and free. The
// second argument is the userdata of the font info, set in Font::load; while it is null, both
// functions use the heap.
#define STBTT_malloc(x, u) deuce::scratch_alloc((x), (u))
#define STBTT_free(x, u) deuce::scratch_free((x), (u))
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace deuce {

namespace {

constexpr int atlas_width = 1024;
constexpr int atlas_first_height = 256;
// Growth doubles the height, so 256 reaches this limit exactly after four steps.
constexpr int atlas_max_height = 4096;
constexpr std::size_t glyph_slots = 4096;  // a power of two; at three quarters full the atlas starts again
constexpr const char* system_font_dir = "/usr/share/fonts/truetype/dejavu";

// Sizes glyphs are baked at; a wanted size takes the next one up.
constexpr int baked_sizes[] = {8,  10, 12, 14, 16, 18, 20,  24,  28,  32,  36, 40,
                               48, 56, 64, 72, 80, 96, 112, 128, 160, 192, 256};

}  // namespace

// info keeps a raw pointer into data and, once loaded, one to scratch, so a Face must stay where
// it is and data must not be resized while the font is in use.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    Glyph_Scratch scratch;
};

// Constructor and destructor are defined here because the header only declares Face, and
// unique_ptr needs the full type to delete it.
Font::Font() : face_(std::make_unique<Face>()) {}
Font::~Font() = default;

bool Font::load(const std::filesystem::path& file, int id, std::string& error) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the first position read is its size; a failed open gives
    // -1 and takes the same error path.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        error = file.string() + ": cannot read the font";
        return false;
    }
    face_->data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face_->data.data()), size)) {
        error = file.string() + ": cannot read the font";
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face_->data.data(), 0);
    if (face_->data.empty() || offset < 0 || !stbtt_InitFont(&face_->info, face_->data.data(), offset)) {
        error = file.string() + ": not a TrueType font";
        face_->data.clear();
        return false;
    }
    face_->info.userdata = &face_->scratch;
    stbtt_GetFontVMetrics(&face_->info, &ascent_, &descent_, &line_gap_);
    id_ = id;
    return true;
}

long Font::glyph_heap_fallbacks() const { return face_->scratch.heap_fallbacks; }

// Pixels per em divided by the font's units per em: at 2048 units per em, size 32 gives 1/64.
float Font::scale_for_size(float size) const { return stbtt_ScaleForMappingEmToPixels(&face_->info, size); }

int Font::glyph_index(std::uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
}

int Font::advance(int glyph) const {
    int advance = 0;
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &lsb);
    return advance;
}

int Font::kerning(int left_glyph, int right_glyph) const {
    return stbtt_GetGlyphKernAdvance(&face_->info, left_glyph, right_glyph);
}

Font_Atlas::Font_Atlas() {
    image_.smooth = true;
    image_.repeat = false;
    image_.resize(atlas_width, atlas_first_height, Color(1.0f, 1.0f, 1.0f, 0.0f));
    // Address space for the tallest atlas, so growing it never moves the pixels (pages are only
    // touched as rows are added).
    image_.rgba.reserve(static_cast<std::size_t>(atlas_width) * static_cast<std::size_t>(atlas_max_height) * 4);
    slots_.resize(glyph_slots);
    scratch_.reserve(256 * 256);
}

int Font_Atlas::baked_size(float wanted_px) {
    // Written as a negated comparison so that NaN also counts as too small.
    if (!(wanted_px >= 1.0f)) return 0;
    for (int s : baked_sizes)
        if (static_cast<float>(s) >= wanted_px - 0.01f) return s;
    // Beyond the table the largest bake is used and drawn enlarged. Below that, 33 takes 36, while
    // 32.005 still takes 32 thanks to the small tolerance above.
    return baked_sizes[std::size(baked_sizes) - 1];
}

void Font_Atlas::reset() {
    // Clearing the flag is enough, as slot_for looks at a key only in a used slot. The table keeps
    // its size.
    for (Slot& slot : slots_) slot.used = false;
    used_slots_ = 0;
    image_.resize(atlas_width, atlas_first_height, Color(1.0f, 1.0f, 1.0f, 0.0f));
    shelf_x_ = 0;
    shelf_y_ = 0;
    shelf_height_ = 0;
    // Text runs store the generation they were built with; without this step they would go on
    // drawing from rectangles that now hold other glyphs.
    ++generation_;
}

// Fills the atlas in shelves: rectangles go left to right, and a shelf is as high as its tallest
// one. With shelf_x_ at 1000, a width of 30 passes 1024 and opens a new shelf below. False means
// the rectangle is too wide or the atlas is at its height limit.
bool Font_Atlas::place(int w, int h, int& x, int& y) {
    if (w > image_.width) return false;
    if (shelf_x_ + w > image_.width) {
        shelf_y_ += shelf_height_;
        shelf_x_ = 0;
        shelf_height_ = 0;
    }
    while (shelf_y_ + h > image_.height) {
        if (image_.height >= atlas_max_height) return false;
        // Rows are added at the bottom, so every glyph already placed keeps its pixels.
        const std::size_t old_size = image_.rgba.size();
        image_.height *= 2;
        image_.rgba.resize(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height) * 4);
        // New rows get the same white, fully transparent pixels as the first ones; glyph() later
        // writes alpha only and relies on the white being there.
        for (std::size_t i = old_size; i < image_.rgba.size(); i += 4) {
            image_.rgba[i] = 255;
            image_.rgba[i + 1] = 255;
            image_.rgba[i + 2] = 255;
            image_.rgba[i + 3] = 0;
        }
        ++image_.version;
    }
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w;
    shelf_height_ = std::max(shelf_height_, h);
    return true;
}

const Atlas_Glyph* Font_Atlas::glyph(const Font& font, int glyph, int baked_px) {
    // The font id sits from bit 48, the baked size in bits 32 to 47 and the glyph in the low 32.
    // Sizes end at 256, so the fields do not overlap.
    const std::uint64_t key = (static_cast<std::uint64_t>(font.id()) << 48) |
                              (static_cast<std::uint64_t>(baked_px) << 32) | static_cast<std::uint32_t>(glyph);
    Slot& slot = slot_for(key);
    if (slot.used) return &slot.glyph;
    // The limit is 3072 of 4096 slots. The free quarter is also what ends the probing in slot_for
    // when a key is absent.
    if (used_slots_ + 1 > slots_.size() / 4 * 3) return nullptr;  // as full as the pixels running out

    const stbtt_fontinfo& info = font.face().info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(baked_px));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    Atlas_Glyph g;
    const int w = x1 - x0;
    const int h = y1 - y0;
    // A glyph without a bitmap, such as a space, takes no atlas pixels but still gets a slot, so
    // it is not measured again.
    if (w > 0 && h > 0) {
        int ax = 0;
        int ay = 0;
        // Two extra pixels each way leave a transparent border, which keeps neighbours out of
        // smoothed sampling. The slot is still unclaimed here, so a failure leaves no half-made
        // entry.
        if (!place(w + 2, h + 2, ax, ay)) return nullptr;
        scratch_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_MakeGlyphBitmap(&info, scratch_.data(), w, h, w, scale, scale, glyph);
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const std::size_t at =
                    (static_cast<std::size_t>(ay + 1 + row) * static_cast<std::size_t>(image_.width) +
                     static_cast<std::size_t>(ax + 1 + col)) *
                    4;
                image_.rgba[at + 3] = scratch_[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                                               static_cast<std::size_t>(col)];
            }
        }
        ++image_.version;
        g.x0 = ax;
        g.y0 = ay;
        g.x1 = ax + w + 2;
        g.y1 = ay + h + 2;
        // The box grows by the same border as the atlas rectangle, so both stay equal in size: x0
        // = 1 and x1 = 11 give w = 10, a 12 pixel wide rectangle, left = 0 and right = 12.
        g.left = x0 - 1;
        g.top = y0 - 1;
        g.right = x1 + 1;
        g.bottom = y1 + 1;
    }
    slot.key = key;
    slot.used = true;
    slot.glyph = g;
    ++used_slots_;
    return &slot.glyph;
}

Font_Atlas::Slot& Font_Atlas::slot_for(std::uint64_t key) {
    // Fibonacci hashing spreads the font, size and glyph bits over the index.
    const std::size_t mask = slots_.size() - 1;
    // Returns the key's own slot or the free one where it belongs. Slots are never freed one by
    // one, so a free slot proves that the key is not in the table.
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask;
    return slots_[i];
}

Font_Library::Font_Library() { entries_.reserve(8); }
Font_Library::~Font_Library() = default;

std::filesystem::path find_font_file(const Assets& assets, std::string_view asset_path, bool& fell_back) {
    fell_back = false;
    std::filesystem::path file = assets.find(asset_path);
    if (!file.empty()) return file;
    const std::filesystem::path name = std::filesystem::path(asset_path).filename();
    const std::string n = name.string();
    // A prefix test: rfind from position 0 can only match at the start of the name.
    if (n.rfind("DejaVu", 0) != 0) return {};
    std::error_code ec;
    const std::filesystem::path system = std::filesystem::path(system_font_dir) / name;
    if (!std::filesystem::exists(system, ec)) return {};
    fell_back = true;
    return system;
}

const Font* Font_Library::font(const Assets& assets, std::string_view asset_path) {
    for (const Entry& e : entries_)
        if (e.path == asset_path) return e.font.get();
    Entry entry;
    entry.path = std::string(asset_path);
    bool fell_back = false;
    const std::filesystem::path file = find_font_file(assets, asset_path, fell_back);
    if (file.empty()) {
        log_error("ui", "no font '%s' in the assets; its texts draw nothing", entry.path.c_str());
    } else {
        if (fell_back) log_warning("ui", "font '%s' is not in the assets; using %s", entry.path.c_str(), file.c_str());
        std::unique_ptr<Font> f = std::make_unique<Font>();
        std::string error;
        // Failed entries count too, so ids start at 1 and are never given twice; a repeated id
        // would mix two fonts' glyphs in the atlas.
        if (f->load(file, static_cast<int>(entries_.size()) + 1, error))
            entry.font = std::move(f);
        else
            log_error("ui", "%s; its texts draw nothing", error.c_str());
    }
    // A failed font is stored with a null pointer, which stops later calls from searching and
    // logging again. The Font itself lives on the heap, so pointers handed out earlier survive a
    // growing vector.
    entries_.push_back(std::move(entry));
    return entries_.back().font.get();
}

}  // namespace deuce
