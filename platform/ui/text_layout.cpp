/*
 * Turns a Text into positioned glyph quads and keeps the result in the Text's own cache.
 * update_text_run is the way in: if the inputs are unchanged it returns at once; otherwise it
 * shapes the string into glyphs, settles the font size, breaks the lines at that size and builds
 * the quads from the atlas. Shaping and line breaking work in font units, so a size search only
 * repeats the breaking. build_quads depends on the lines, used size and baked size stored just
 * before it.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font.h"

namespace deuce {

// Room for short texts up front, so rebuilding them within these limits does not have to grow the
// buffers.
Text::Cache::Cache() {
    text.reserve(64);
    quads.reserve(64);
    shaped.reserve(64);
    lines.reserve(8);
}

namespace {

// Malformed bytes come out as U+FFFD, one per byte.
std::uint32_t next_codepoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = 0;
    std::uint32_t cp = 0;
    // The lead byte tells how many bytes follow and holds the top bits. E2 82 AC: two follow, cp
    // starts at 2, becomes 0x82, then 0x20AC.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    // Checked before the loop so that a sequence cut off by the end of the string is not read past
    // it. Only the lead byte has been consumed.
    if (i + static_cast<std::size_t>(extra) > s.size()) return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed; the next call reads it as a lead byte, so a plain
        // letter after a broken sequence survives.
        if ((cc & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
        ++i;
    }
    return cp;
}

bool is_space(std::uint32_t cp) { return cp == ' '; }

// Kerning is stored with the right-hand glyph of a pair, so later steps leave it out for the first
// glyph of a line.
void shape(const std::string& text, const Font& font, std::vector<Text::Cache::Shaped>& out) {
    out.clear();
    int previous = -1;
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t cp = next_codepoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        if (cp == '\n') {
            // A line feed stays in the list without width, as break_lines needs to see it, and no
            // kerning reaches across it. Carriage returns are dropped, so CR LF makes one break.
            out.push_back({cp, 0, 0, 0});
            previous = -1;
            continue;
        }
        const int glyph = font.glyph_index(cp);
        const int kern = previous >= 0 ? font.kerning(previous, glyph) : 0;
        out.push_back({cp, glyph, font.advance(glyph), kern});
        previous = glyph;
    }
}

// Width of [begin, end) without its trailing spaces.
int measure(const std::vector<Text::Cache::Shaped>& s, int begin, int end) {
    while (end > begin && is_space(s[static_cast<std::size_t>(end - 1)].codepoint)) --end;
    int w = 0;
    for (int i = begin; i < end; ++i)
        w += s[static_cast<std::size_t>(i)].advance + (i > begin ? s[static_cast<std::size_t>(i)].kern : 0);
    return w;
}

// Lines in font units for a maximum width (font units); negative width: no wrapping.
void break_lines(const std::vector<Text::Cache::Shaped>& s, float max_width, std::vector<Text::Cache::Line>& lines) {
    // Lines are index ranges into s; the space or line feed at a break belongs to neither line.
    lines.clear();
    const int n = static_cast<int>(s.size());
    int begin = 0;
    int pen = 0;  // width of [begin, i), spaces included
    int i = 0;
    while (i < n) {
        const Text::Cache::Shaped& c = s[static_cast<std::size_t>(i)];
        if (c.codepoint == '\n') {
            lines.push_back({begin, i, measure(s, begin, i)});
            begin = i + 1;
            pen = 0;
            ++i;
            continue;
        }
        const int next = pen + c.advance + (i > begin ? c.kern : 0);
        // Spaces never cause a break, so they may hang past the edge, where measure() ignores them
        // at the end of a line. i > begin leaves at least one glyph on each wrapped line; without
        // it a glyph wider than the box would loop forever.
        if (max_width >= 0.0f && !is_space(c.codepoint) && static_cast<float>(next) > max_width && i > begin) {
            int cut = -1;
            for (int k = i - 1; k >= begin; --k)
                if (is_space(s[static_cast<std::size_t>(k)].codepoint)) {
                    cut = k;
                    break;
                }
            // A line without a space to break at is a word too long for the width: cut it here.
            int resume = i;
            int end = i;
            // A break after nothing but leading spaces would give an empty line, so the word is
            // cut at the width instead.
            if (cut >= 0 && measure(s, begin, cut) > 0) {
                end = cut;
                resume = cut + 1;
            }
            lines.push_back({begin, end, measure(s, begin, end)});
            while (resume < i && is_space(s[static_cast<std::size_t>(resume)].codepoint)) ++resume;
            // The glyphs from here to i move to the new line and the pen is measured again for
            // them. Say glyphs are 10 wide, the limit 50 and the text is "one two": w would reach
            // 60, the line "one" closes at 30, and t starts the next line with pen 10.
            begin = resume;
            pen = 0;
            for (int k = begin; k < i; ++k)
                pen += s[static_cast<std::size_t>(k)].advance + (k > begin ? s[static_cast<std::size_t>(k)].kern : 0);
            continue;  // the same character again, on the new line
        }
        pen = next;
        ++i;
    }
    // Runs for empty text as well, so there is at least one line, and a final line feed leaves an
    // empty line after it.
    lines.push_back({begin, n, measure(s, begin, n)});
}

struct Metrics {
    float scale;        // local units per font unit
    float line_height;  // local units
    float block_height;
};

Metrics metrics_for(const Font& font, int size, float line_spacing, int line_count) {
    Metrics m;
    m.scale = font.scale_for_size(static_cast<float>(size));
    // Descent is negative, so subtracting it adds the part below the baseline.
    m.line_height = static_cast<float>(font.ascent() - font.descent() + font.line_gap()) * m.scale * line_spacing;
    // The first line counts without line gap or spacing; each further one adds a line height.
    m.block_height = static_cast<float>(font.ascent() - font.descent()) * m.scale +
                     static_cast<float>(std::max(0, line_count - 1)) * m.line_height;
    return m;
}

// Lays out at size; true when every line fits the box.
bool layout_at(Text::Cache& c, const Font& font, int size, const Vec2& box) {
    const float scale = font.scale_for_size(static_cast<float>(size));
    // The box width is converted to font units: 200 at a scale of 1/64 is 12800.
    const float max_width = c.wrap && scale > 0.0f ? box.x / scale : -1.0f;
    break_lines(c.shaped, max_width, c.lines);
    const Metrics m = metrics_for(font, size, c.line_spacing, static_cast<int>(c.lines.size()));
    const float slack = 0.01f;
    // The lines are already stored in the cache at this point, also when the answer is false.
    if (m.block_height > box.y + slack) return false;
    for (const Text::Cache::Line& line : c.lines)
        if (static_cast<float>(line.width) * m.scale > box.x + slack) return false;
    return true;
}

bool same_inputs(const Text& t, const Text::Cache& c, const Font& font, const Font_Atlas& atlas, const Vec2& box,
                 int least) {
    // The baked size is not compared here; the caller checks it, as it follows from the screen
    // scale. A changed atlas generation counts as a change because the stored atlas rectangles are
    // then void.
    return c.valid && c.font == &font && c.font_size == t.font_size && c.min_size == t.min_size &&
           c.least_size == least && c.max_size == t.max_size && c.best_fit == t.best_fit && c.wrap == t.wrap &&
           c.alignment == t.alignment && c.line_spacing == t.line_spacing && c.box == box &&
           c.atlas_generation == atlas.generation() && c.text == t.text;
}

// Returns false as soon as the atlas has no room, leaving a partial list that the caller must
// rebuild or clear.
bool build_quads(Text::Cache& c, const Font& font, Font_Atlas& atlas) {
    c.quads.clear();
    const Metrics m = metrics_for(font, c.used_size, c.line_spacing, static_cast<int>(c.lines.size()));
    const int align = static_cast<int>(c.alignment);
    const float h_factor = static_cast<float>(align % 3) * 0.5f;  // left, centre, right
    const float v_factor = static_cast<float>(align / 3) * 0.5f;  // upper, middle, lower
    // y is up from the bottom of the box: a block of 40 in a box of 100, placed in the middle, has
    // its top at 70.
    const float top = c.box.y - (c.box.y - m.block_height) * v_factor;
    // Local units per baked pixel. Size 30 at 1.1 pixels per unit needs 33, is baked at 36 and
    // drawn at 30/36 of a unit per pixel.
    const float per_pixel = static_cast<float>(c.used_size) / static_cast<float>(c.baked_px);
    for (std::size_t l = 0; l < c.lines.size(); ++l) {
        const Text::Cache::Line& line = c.lines[l];
        const float baseline =
            top - static_cast<float>(font.ascent()) * m.scale - static_cast<float>(l) * m.line_height;
        float pen = (c.box.x - static_cast<float>(line.width) * m.scale) * h_factor;
        for (int i = line.begin; i < line.end; ++i) {
            const Text::Cache::Shaped& s = c.shaped[static_cast<std::size_t>(i)];
            if (i > line.begin) pen += static_cast<float>(s.kern) * m.scale;
            // Spaces and control characters move the pen but take no atlas slot.
            if (!is_space(s.codepoint) && s.codepoint >= 0x20) {
                const Atlas_Glyph* g = atlas.glyph(font, s.glyph, c.baked_px);
                if (!g) return false;
                if (!g->empty()) {
                    Glyph_Quad q;
                    // Glyph boxes have y down and the box has y up, so the glyph's bottom gives
                    // the quad's lower edge.
                    q.min = Vec2(pen + static_cast<float>(g->left) * per_pixel,
                                 baseline - static_cast<float>(g->bottom) * per_pixel);
                    q.max = Vec2(pen + static_cast<float>(g->right) * per_pixel,
                                 baseline - static_cast<float>(g->top) * per_pixel);
                    // Kept in pixels and not as fractions of the image, so they stay right when
                    // the atlas grows taller.
                    q.atlas_x0 = g->x0;
                    q.atlas_y0 = g->y0;
                    q.atlas_x1 = g->x1;
                    q.atlas_y1 = g->y1;
                    c.quads.push_back(q);
                }
            }
            pen += static_cast<float>(s.advance) * m.scale;
        }
    }
    return true;
}

}  // namespace

bool update_text_run(Text& t, const Font& font, Font_Atlas& atlas, const Vec2& box, float pixels_per_unit,
                     float least_pixels) {
    Text::Cache& c = t.cache();
    // The pixel minimum becomes a font size, rounded up so the text does not end below it: 9
    // pixels at 0.5 pixels per unit need size 18.
    const int least =
        least_pixels > 0.0f && pixels_per_unit > 0.0f ? static_cast<int>(std::ceil(least_pixels / pixels_per_unit)) : 0;
    if (same_inputs(t, c, font, atlas, box, least)) {
        const int baked = Font_Atlas::baked_size(static_cast<float>(c.used_size) * pixels_per_unit);
        // A run without quads is a valid cached result too, and answers false without a rebuild.
        if (baked == c.baked_px) return baked > 0 && !c.quads.empty();
    }

    ++c.rebuilds;
    c.valid = true;
    c.text = t.text;
    c.font = &font;
    c.font_size = t.font_size;
    c.min_size = t.min_size;
    c.max_size = t.max_size;
    c.least_size = least;
    c.best_fit = t.best_fit;
    c.wrap = t.wrap;
    c.alignment = t.alignment;
    c.line_spacing = t.line_spacing;
    c.box = box;
    c.quads.clear();

    shape(c.text, font, c.shaped);
    int size = std::max(1, t.font_size);
    if (t.best_fit) {
        // Limits given the wrong way round collapse to the maximum: min 40 and max 20 search only
        // size 20.
        int lo = std::max(1, std::min(t.min_size, t.max_size));
        int hi = std::max(lo, t.max_size);
        // The largest size that fits; the smallest allowed when none does.
        while (lo < hi) {
            // Rounded up so that lo = mid always moves on; with lo 10 and hi 11, rounding down
            // would try 10 forever.
            const int mid = (lo + hi + 1) / 2;
            if (layout_at(c, font, mid, box))
                lo = mid;
            else
                hi = mid - 1;
        }
        size = lo;
    }
    // Applied after the search, so readability wins over the box and over max_size.
    size = std::max(size, least);
    // Needed again: the search leaves the lines of the last size it tried, which may not be the
    // chosen one. The result is ignored, as text that does not fit is still drawn.
    layout_at(c, font, size, box);
    c.used_size = size;
    c.line_count = static_cast<int>(c.lines.size());
    c.baked_px = Font_Atlas::baked_size(static_cast<float>(size) * pixels_per_unit);
    c.atlas_generation = atlas.generation();
    // Leaves before build_quads, which divides by baked_px.
    if (c.baked_px <= 0 || box.x <= 0.0f) return false;

    if (!build_quads(c, font, atlas)) {
        // The atlas is full: start it afresh (other texts rebuild on their next draw) and try once more.
        atlas.reset();
        // reset() has raised the generation; with the old number this run would look stale on its
        // next call.
        c.atlas_generation = atlas.generation();
        if (!build_quads(c, font, atlas)) c.quads.clear();
    }
    return !c.quads.empty();
}

}  // namespace deuce
