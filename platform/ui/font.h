#pragma once
// TrueType fonts and the one glyph atlas every text draws from.
//
// Glyphs are baked at a few fixed pixel sizes (the next size up from what the screen needs, then
// drawn slightly smaller) so animated scales do not fill the atlas with near-duplicates.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace deuce {

class Assets;

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool load(const std::filesystem::path& file, int id, std::string& error);
    int id() const { return id_; }

    // Font units.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative
    int line_gap() const { return line_gap_; }
    // Size units per font unit for a font size (em height) in the same units.
    float scale_for_size(float size) const;
    // 0 is the font's "missing" glyph.
    int glyph_index(std::uint32_t codepoint) const;
    int advance(int glyph) const;
    int kerning(int left_glyph, int right_glyph) const;
    // Baking steps that went to the heap because the font's fixed scratch was too small (0 when all
    // is well: baking a glyph mid-match allocates nothing).
    long glyph_heap_fallbacks() const;

    struct Face;
    const Face& face() const { return *face_; }

private:
    std::unique_ptr<Face> face_;
    int id_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int line_gap_ = 0;
};

// Where a glyph sits in the atlas and how its bitmap sits on the pen, both in pixels of its
// baked size (one pixel of padding included on every side).
struct Atlas_Glyph {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;            // atlas pixels, rows from the top
    int left = 0, top = 0, right = 0, bottom = 0;  // bitmap box from the pen, y down from the baseline
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class Font_Atlas {
public:
    Font_Atlas();

    // White pixels whose alpha is the glyph coverage; the renderer re-uploads on version changes.
    const Image& image() const { return image_; }
    // Bumps when the atlas was emptied: every run built before then is stale.
    std::uint32_t generation() const { return generation_; }

    // The glyph at baked_px pixels per em, baked the first time; null when the atlas is full.
    const Atlas_Glyph* glyph(const Font& font, int glyph, int baked_px);
    // Empties the atlas (when it is full).
    void reset();

    // The pixel size glyphs are baked at for a wanted size; 0 when too small to draw.
    static int baked_size(float wanted_px);

private:
    bool place(int w, int h, int& x, int& y);
    // A flat table made once, so baking a glyph mid-match (a new banner's letters) allocates
    // nothing; slots.size() is a power of two, probed linearly.
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        Atlas_Glyph glyph;
    };
    Slot& slot_for(std::uint64_t key);

    Image image_;
    std::vector<Slot> slots_;
    std::size_t used_slots_ = 0;
    std::vector<unsigned char> scratch_;
    int shelf_x_ = 0;
    int shelf_y_ = 0;
    int shelf_height_ = 0;
    std::uint32_t generation_ = 1;
};

// The fonts loaded so far and the atlas they share.
class Font_Library {
public:
    Font_Library();
    ~Font_Library();
    Font_Library(const Font_Library&) = delete;
    Font_Library& operator=(const Font_Library&) = delete;

    // Loaded once; null when it cannot be found or read (logged once per path).
    const Font* font(const Assets& assets, std::string_view asset_path);
    Font_Atlas& atlas() { return atlas_; }

private:
    struct Entry {
        std::string path;
        std::unique_ptr<Font> font;  // null: failed
    };
    std::vector<Entry> entries_;
    Font_Atlas atlas_;
};

// The file behind a font asset path. The DejaVu fonts fall back to the system's copies when the
// build's assets lack them (fell_back tells). Empty when neither exists.
std::filesystem::path find_font_file(const Assets& assets, std::string_view asset_path, bool& fell_back);

}  // namespace deuce
