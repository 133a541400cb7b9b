// Pictures in memory: shrinking one to fit a side.
#include "platform/image.h"

#include <gtest/gtest.h>

namespace deuce {
namespace {

// Shrinks solid-colour pictures of several shapes and checks the new sides, the buffer length at
// four values a pixel, the version and the last pixel. A two-pixel picture then checks the mixing
// of opaque and clear. The version must change only when a side was too long.
TEST(Image, ShrinkToFitKeepsTheShapeAndWeighsColoursByOpacity) {
    struct Case {
        const char* what;
        int width;
        int height;
        int max_side;
        int expected_width;
        int expected_height;
    };
    // The short side scales with the long one: 333 * 256 / 1000 = 85.2 gives 85. A height of 1 *
    // 1024 / 4096 = 0.25 still keeps one row.
    const Case cases[] = {
        {"wide", 400, 100, 100, 100, 25},           {"tall", 30, 300, 60, 6, 60},
        {"odd ratio", 1000, 333, 256, 256, 85},     {"already small enough", 64, 32, 64, 64, 32},
        {"one pixel high", 4096, 1, 1024, 1024, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        image.resize(c.width, c.height, Color(0.2f, 0.4f, 0.6f, 1.0f));
        const std::uint32_t version = image.version;
        shrink_to_fit(image, c.max_side);
        EXPECT_EQ(image.width, c.expected_width);
        EXPECT_EQ(image.height, c.expected_height);
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
        EXPECT_EQ(image.version != version, c.width > c.max_side || c.height > c.max_side);
        EXPECT_NEAR(image.pixel(image.width - 1, image.height - 1).g, 0.4f, 0.01f);
    }

    // Red beside clear black: the clear pixel lends no black, only its clearness.
    Image edge;
    edge.resize(2, 1);
    edge.set_pixel(0, 0, Color(1, 0, 0, 1));
    edge.set_pixel(1, 0, Color(0, 0, 0, 0));
    shrink_to_fit(edge, 1);
    ASSERT_EQ(edge.width, 1);
    // Weighted by alpha, red is (1 * 1 + 0 * 0) / (1 + 0) = 1, where a plain mean would give 0.5.
    EXPECT_NEAR(edge.pixel(0, 0).r, 1.0f, 0.01f);
    EXPECT_NEAR(edge.pixel(0, 0).a, 0.5f, 0.01f);
}

}  // namespace
}  // namespace deuce
