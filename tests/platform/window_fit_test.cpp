// Where the window opens: fitted to the screen's usable area with its frame, keeping its shape,
// at the size the player left it at unless the command line says otherwise.
#include "platform/window_fit.h"

#include <gtest/gtest.h>

namespace deuce {
namespace {

TEST(Window_Fit, TheWindowFitsTheUsableAreaKeepingItsShape) {
    struct Case {
        const char* what;
        Window_Size wanted;
        Window_Size usable;
        int frame_w;
        int frame_h;
        Window_Size expected;
    };
    // The tighter side sets the scale and the other side follows, rounded to whole pixels: 740
    // less the 40 of frame leaves 700, and 700 * 1280 / 720 gives 1244. On the 300x200 screen the
    // shape gives way: 300 wide would mean about 169 high, yet 180 is expected. A usable area of
    // 0x0 must hand the wanted size back unchanged.
    const Case cases[] = {
        {"fits as it is", {1280, 720}, {1920, 1040}, 2, 30, {1280, 720}},
        {"a 640x480 screen", {1280, 720}, {640, 480}, 0, 0, {640, 360}},
        {"the frame counts too", {1280, 720}, {1280, 800}, 0, 40, {1280, 720}},
        {"a title bar that does not fit", {1280, 720}, {1280, 740}, 0, 40, {1244, 700}},
        {"upright on a wide screen", {720, 1280}, {1920, 1040}, 0, 0, {585, 1040}},
        {"never grown", {800, 450}, {3840, 2160}, 0, 0, {800, 450}},
        {"a screen smaller than the smallest window", {1280, 720}, {300, 200}, 0, 0, {300, 180}},
        {"usable area unknown", {1280, 720}, {0, 0}, 0, 0, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Window_Size got = fit_window(c.wanted, c.usable, c.frame_w, c.frame_h);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

TEST(Window_Fit, TheCommandLineThenTheRememberedSizeThenTheDefault) {
    const Window_Size asked{800, 600};
    const Window_Size fallback{1280, 720};
    struct Case {
        const char* what;
        // Tells whether a size was asked for; the 800x600 itself is passed for every row, so a
        // false here also checks that it is ignored.
        bool asked;
        Window_Size remembered;
        Window_Size expected;
    };
    // A remembered size is taken whole or dropped whole: 100000x720 has a usable height, but falls
    // back to 1280x720 instead of being clamped. 0x0 stands for nothing remembered.
    const Case cases[] = {
        {"asked for", true, {1000, 500}, asked},
        {"remembered", false, {1000, 500}, {1000, 500}},
        {"nothing remembered", false, {0, 0}, fallback},
        {"a remembered size too small to lay out", false, {100, 50}, fallback},
        {"a remembered size no screen has", false, {100000, 720}, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Window_Size got = window_size_to_open(c.asked, asked, c.remembered, fallback);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

}  // namespace
}  // namespace deuce
