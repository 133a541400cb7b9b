// Strict number reading is the same on every standard library (the web build's has no from_chars for
// doubles): plain decimal only, the whole text, within the range.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace deuce {
namespace {

// Feeds texts to parse_real_number and checks both the verdict and the output. The first test
// covers the accepted grammar within very wide limits, the second the limits themselves and the
// length of the text. In both, the output starts at 42, so a refused text that still wrote a value
// would show.
struct Real_Case {
    const char* text;
    bool ok;
    double value;
};

TEST(Number_Text, RealsArePlainDecimalOnly) {
    // 1e999 is well formed but too large for a double, so it is refused rather than turned into
    // infinity.
    const Real_Case cases[] = {
        {"0.7", true, 0.7}, {"-1", true, -1.0},    {"2.5e3", true, 2500.0}, {"1E-2", true, 0.01}, {".5", true, 0.5},
        {"5.", true, 5.0},  {"-.25", true, -0.25}, {"1e+2", true, 100.0},   {"", false, 0},       {"-", false, 0},
        {".", false, 0},    {"+1", false, 0},      {" 1", false, 0},        {"1 ", false, 0},     {"5px", false, 0},
        {"1e", false, 0},   {"1e+", false, 0},     {"0x10", false, 0},      {"0x1p-1", false, 0}, {"inf", false, 0},
        {"-inf", false, 0}, {"nan", false, 0},     {"1e999", false, 0},     {"1..2", false, 0},   {"1,5", false, 0},
        {"--1", false, 0},
    };
    for (const Real_Case& c : cases) {
        SCOPED_TRACE(c.text);
        double out = 42.0;
        EXPECT_EQ(parse_real_number(c.text, -1e300, 1e300, out), c.ok);
        EXPECT_DOUBLE_EQ(out, c.ok ? c.value : 42.0);
    }
}

TEST(Number_Text, RealsOutsideTheRangeOrTooLongAreRefused) {
    double out = 42.0;
    EXPECT_FALSE(parse_real_number("1.5", 0.0, 1.0, out));
    EXPECT_FALSE(parse_real_number("-0.1", 0.0, 1.0, out));
    // The value, about 0.11, is within the range, so only the length of 82 characters can refuse
    // it.
    EXPECT_FALSE(parse_real_number("0." + std::string(80, '1'), 0.0, 1.0, out));
    EXPECT_DOUBLE_EQ(out, 42.0);
    // The upper limit itself is accepted.
    EXPECT_TRUE(parse_real_number("1", 0.0, 1.0, out));
    EXPECT_DOUBLE_EQ(out, 1.0);
}

}  // namespace
}  // namespace deuce
