// The glyph atlas bakes letters the first time a text shows them, which in a match is mid-play (a
// new banner): baking must not allocate, and an atlas that fills up starts again cleanly.
#include <gtest/gtest.h>

#include "platform/ui/font.h"
#include "support/alloc_count.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

TEST(Font_Atlas, BakesGlyphsWithoutAllocatingAndStartsAgainWhenFull) {
    Test_Engine t;
    Font_Library fonts;
    const Font* font = fonts.font(t.engine().assets(), "fonts/DejaVuSans-Bold.ttf");
    ASSERT_NE(font, nullptr);
    Font_Atlas atlas;

    // Printable ASCII at three sizes, as a scoreboard, a banner and a button would ask for them.
    const long before = test_allocation_count();
    int baked = 0;
    for (int px : {20, 36, 64})
        for (int c = 32; c < 127; ++c)
            if (atlas.glyph(*font, c, px)) ++baked;
    EXPECT_EQ(test_allocation_count() - before, 0);
    EXPECT_EQ(baked, 3 * 95);
    // Asked again: the same entry, placed where it was.
    const Atlas_Glyph* a = atlas.glyph(*font, 'A', 36);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(atlas.glyph(*font, 'A', 36), a);
    EXPECT_FALSE(a->empty());

    // Far more glyphs than one atlas holds: it says so, and after a reset it bakes again.
    const std::uint32_t generation = atlas.generation();
    bool refused = false;
    for (int glyph = 1; glyph < 6000 && !refused; ++glyph) refused = atlas.glyph(*font, glyph, 20) == nullptr;
    EXPECT_TRUE(refused);
    atlas.reset();
    EXPECT_NE(atlas.generation(), generation);
    const Atlas_Glyph* again = atlas.glyph(*font, 'A', 36);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->x0, 0);
    EXPECT_EQ(again->y0, 0);
}

// stb_truetype's own blocks (outline, edges, scanlines) come from the font's fixed scratch, which the
// operator-new count above cannot see: every letter at every baked size, up to the largest, fits it.
TEST(Font_Atlas, BakingTakesStbTruetypesBlocksFromTheFontsScratch) {
    Test_Engine t;
    Font_Library fonts;
    for (const char* file : {"fonts/DejaVuSans-Bold.ttf", "fonts/DejaVuSans.ttf"}) {
        const Font* font = fonts.font(t.engine().assets(), file);
        ASSERT_NE(font, nullptr) << file;
        for (int px : {8, 20, 64, 128, 256}) {
            Font_Atlas atlas;
            int baked = 0;
            for (int c = 32; c < 127; ++c)
                if (atlas.glyph(*font, font->glyph_index(static_cast<std::uint32_t>(c)), px)) ++baked;
            EXPECT_GT(baked, 0) << file << " at " << px;
        }
        EXPECT_EQ(font->glyph_heap_fallbacks(), 0) << file;
    }
}

}  // namespace
}  // namespace deuce
