// The seeded generator: closed real interval, upper-exclusive integers, repeatable sequences.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace deuce {
namespace {

// Builds generators from fixed seeds and checks their output for bounds, spread and repeatability,
// so a failure comes back identically on the next run. The statistical tests draw in bulk and
// compare extremes, means or counts with tolerances scaled to the range. The sequence test walks
// two equal generators side by side, which works only while both receive the same calls in the
// same order.
TEST(Random, RealsStayInTheClosedInterval) {
    struct Case {
        float lo, hi;
    };
    const Case cases[] = {{-1.0f, 1.0f}, {0.0f, 0.5f}, {10.0f, 10.25f}, {-3.0f, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << "]");
        Random r(7);
        float low = c.hi;
        float high = c.lo;
        double sum = 0.0;
        const int draws = 200000;
        for (int i = 0; i < draws; ++i) {
            const float v = r.range(c.lo, c.hi);
            low = v < low ? v : low;
            high = v > high ? v : high;
            sum += v;
        }
        EXPECT_GE(low, c.lo);
        EXPECT_LE(high, c.hi);
        // The mean of 200000 uniform draws strays by about 0.00065 of the width, so 0.005 of it
        // leaves ample room. For [-1, 1] that allows 0.01 either way.
        EXPECT_NEAR(sum / draws, (c.lo + c.hi) / 2.0, (c.hi - c.lo) * 5e-3);
        // Spread over the whole interval.
        EXPECT_LT(low, c.lo + (c.hi - c.lo) * 1e-3f);
        EXPECT_GT(high, c.hi - (c.hi - c.lo) * 1e-3f);
    }
}

TEST(Random, BothEndsOfTheRealIntervalComeOut) {
    // An end comes out once in 2^24 draws on average: look until both have, within a bound.
    Random r(7);
    bool saw_lo = false;
    bool saw_hi = false;
    long draws = 0;
    // The bound is 16 times the average wait for one end, so a missing end fails the test instead
    // of hanging it.
    for (; draws < (1L << 28) && !(saw_lo && saw_hi); ++draws) {
        const float v = r.range(-1.0f, 1.0f);
        saw_lo = saw_lo || v == -1.0f;
        saw_hi = saw_hi || v == 1.0f;
    }
    EXPECT_TRUE(saw_lo);
    EXPECT_TRUE(saw_hi);
}

TEST(Random, IntegersExcludeTheUpperBoundAndCoverTheRest) {
    struct Case {
        int lo, hi;
    };
    const Case cases[] = {{0, 2}, {0, 20}, {-3, 4}, {5, 6}, {0, 1 << 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << ")");
        Random r(11);
        // Widened before subtracting, so distant bounds cannot overflow an int.
        const long long span = static_cast<long long>(c.hi) - c.lo;
        std::vector<int> seen(static_cast<std::size_t>(span < 64 ? span : 64), 0);
        for (int i = 0; i < 20000; ++i) {
            const int v = r.range_int(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            if (span < 64) ++seen[static_cast<std::size_t>(v - c.lo)];
        }
        // Every value comes out, each about equally often.
        const double each = 20000.0 / static_cast<double>(span);
        // For [0, 20) each value is due 1000 times, give or take 150. The range up to 2^30 is too
        // wide to count and gets only the bounds checks.
        for (std::size_t i = 0; span < 64 && i < seen.size(); ++i) EXPECT_NEAR(seen[i], each, each * 0.15) << i;
    }
}

TEST(Random, AnEmptyIntegerRangeGivesItsLowerBound) {
    Random r(3);
    EXPECT_EQ(r.range_int(4, 4), 4);
    EXPECT_EQ(r.range_int(4, 2), 4);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(42);
    Random b(42);
    Random c(43);
    int same_as_other_seed = 0;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.range(0.0f, 1.0f);
        EXPECT_EQ(x, b.range(0.0f, 1.0f));
        const int n = a.range_int(0, 1000);
        EXPECT_EQ(n, b.range_int(0, 1000));
        if (x == c.range(0.0f, 1.0f)) ++same_as_other_seed;
        // The result is dropped: the call keeps c in step with a and b, which draw a float and an
        // integer per round.
        c.range_int(0, 1000);
    }
    EXPECT_LT(same_as_other_seed, 5);
    // Reseeding starts the sequence over.
    a.reseed(42);
    Random fresh(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next_u64(), fresh.next_u64());
}

}  // namespace
}  // namespace deuce
