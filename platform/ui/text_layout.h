#pragma once
// Text layout: line breaks on "\n", word wrap inside the rectangle's width, 9-way alignment and
// best fit. The glyph run is cached on the Text and rebuilt only when the content, font, sizes,
// rectangle, baked size or atlas changed, so steady frames neither lay out nor allocate.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/widgets.h"

namespace deuce {

class Font;
class Font_Atlas;

struct Glyph_Quad {
    Vec2 min{0.0f};  // local units from the text rectangle's bottom-left corner, y up
    Vec2 max{0.0f};
    int atlas_x0 = 0, atlas_y0 = 0, atlas_x1 = 0, atlas_y1 = 0;  // pixels, rows from the top
};

struct Text::Cache {
    Cache();

    // --- what the run was built from ---
    bool valid = false;
    std::string text;
    const Font* font = nullptr;
    int font_size = 0;
    int min_size = 0;
    int max_size = 0;
    int least_size = 0;  // the size no text goes under on this screen (ui.min_text_size)
    bool best_fit = false;
    bool wrap = false;
    Text_Alignment alignment = Text_Alignment::Upper_Left;
    float line_spacing = 0.0f;
    Vec2 box{0.0f};
    int baked_px = 0;
    std::uint32_t atlas_generation = 0;

    // --- the run ---
    int used_size = 0;
    int line_count = 0;
    std::vector<Glyph_Quad> quads;
    int rebuilds = 0;  // how many times it was laid out (tests and benchmarks)

    // --- scratch kept between rebuilds ---
    struct Shaped {
        std::uint32_t codepoint;
        int glyph;
        int advance;  // font units
        int kern;     // font units, against the previous character
    };
    struct Line {
        int begin;
        int end;
        int width;  // font units, trailing spaces left out
    };
    std::vector<Shaped> shaped;
    std::vector<Line> lines;
};

// Brings the run up to date for a box (local units) drawn at pixels_per_unit screen pixels per
// local unit, never under least_pixels screen pixels a size (best fit included: readable text may
// pass its box). False when nothing can be drawn (no room, too small on screen).
bool update_text_run(Text& text, const Font& font, Font_Atlas& atlas, const Vec2& box, float pixels_per_unit,
                     float least_pixels = 0.0f);

}  // namespace deuce
