// The shared helpers: step toward (scalars, vectors, angles), clamped interpolation, angle wrapping.
#include "platform/math.h"

#include <gtest/gtest.h>

#include "support/vec_match.h"

namespace deuce {
namespace {

// Tables of inputs and results drive the scalar, vector and angle helpers. Three tests share this
// row: a is the start, b the target and d the largest step. The test of delta_angle reads no d, so
// its rows hold 0 there. Angles are in degrees, and stepped angles are compared as directions, not
// as plain numbers.
struct Step_Case {
    float a, b, d, expected;
};

TEST(Math, StepTowardMovesAtMostDAndNeverOvershoots) {
    // A step that would pass the target lands on it: 0 to 2 by 3 gives 2. A zero step stays put,
    // and a gap as small as 1e-7 is still closed exactly.
    const Step_Case cases[] = {
        {0, 10, 3, 3}, {10, 0, 3, 7},   {0, 2, 3, 2}, {2, 0, 3, 0},
        {5, 5, 1, 5},  {-1, -4, 1, -2}, {0, 1, 0, 0}, {0, 1e-7f, 1, 1e-7f},
    };
    for (const Step_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " by " << c.d);
        EXPECT_FLOAT_EQ(step_toward(c.a, c.b, c.d), c.expected);
    }
}

TEST(Math, StepTowardAVectorGoesAlongTheStraightLine) {
    struct Case {
        Vec3 a, b;
        float d;
        Vec3 expected;
    };
    // From the origin to (3, 4, 0) is 5 long, so a step of 1 gives (3/5, 4/5, 0), while 5 and 7
    // both arrive. Equal points have no direction to normalize and must come back unchanged.
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},  {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 7, {3, 4, 0}},        {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
        {{1, 2, 3}, {1, 2, -7}, 2.5f, {1, 2, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_text(c.a) + " -> " + to_text(c.b));
        EXPECT_TRUE(near(c.expected, step_toward(c.a, c.b, c.d), 1e-5f));
    }
}

TEST(Math, StepTowardAnAngleTakesTheShorterArc) {
    const Step_Case cases[] = {
        {350, 10, 5, 355},                                       // across 360 upward
        {10, 350, 5, 5},                                         // across 0 downward
        {350, 10, 30, 370},                                      // arrives: the same direction as 10
        {0, 90, 10, 10},    {90, 0, 10, 80}, {0, 270, 10, -10},  // 270 is 90 away the other way
        {45, 45, 1, 45},    {720, 10, 5, 5},                     // whole turns do not count
    };
    for (const Step_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " by " << c.d);
        const float got = step_toward_angle(c.a, c.b, c.d);
        // The difference is taken around the circle, so 370 and 10 count as equal and the helper
        // may return either.
        EXPECT_NEAR(delta_angle(c.expected, got), 0.0f, 1e-3f) << got;
        EXPECT_LE(std::fabs(delta_angle(c.a, got)), c.d + 1e-3f);
    }
}

TEST(Math, DeltaAngleIsTheSignedShortestDifference) {
    // The sign is that of the turn from a to b: 350 to 10 is +20. An exact half turn could go
    // either way and is reported as +180, even from 0 to -180.
    const Step_Case cases[] = {
        {0, 90, 0, 90},   {90, 0, 0, -90},   {350, 10, 0, 20}, {10, 350, 0, -20},
        {0, 180, 0, 180}, {0, -180, 0, 180}, {0, 540, 0, 180}, {-720, 1, 0, 1},
    };
    for (const Step_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b);
        EXPECT_NEAR(delta_angle(c.a, c.b), c.expected, 1e-4f);
    }
}

TEST(Math, LerpClampedClampsTToZeroToOne) {
    struct Case {
        float t;
        float scalar;  // from 2 to 6
        Vec3 vector;   // from (0, 0, 0) to (2, -4, 8)
        Color colour;  // from black clear to (1, 0.5, 0, 1)
    };
    // At t = 0.25 the scalar is 2 + 0.25 * (6 - 2) = 3. The rows at -3 and 7 must give the two
    // ends, alpha included.
    const Case cases[] = {
        {0.0f, 2, {0, 0, 0}, {0, 0, 0, 0}},     {0.25f, 3, {0.5f, -1, 2}, {0.25f, 0.125f, 0, 0.25f}},
        {1.0f, 6, {2, -4, 8}, {1, 0.5f, 0, 1}}, {-3.0f, 2, {0, 0, 0}, {0, 0, 0, 0}},
        {7.0f, 6, {2, -4, 8}, {1, 0.5f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(lerp_clamped(2.0f, 6.0f, c.t), c.scalar);
        EXPECT_TRUE(near(c.vector, lerp_clamped(Vec3(0), Vec3(2, -4, 8), c.t), 1e-6f));
        const Color got = lerp_clamped(Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1), c.t);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.colour[i]);
    }
}

TEST(Math, WrapDegreesLandsInZeroTo360) {
    // -1e-6 is the hard row: in float, -1e-6 + 360 rounds to 360 itself, which the strict upper
    // bound below rejects, so the result has to come out near 0.
    const float cases[][2] = {{0, 0}, {360, 0}, {-90, 270}, {725, 5}, {-1e-6f, 0}, {359.5f, 359.5f}, {-360, 0}};
    for (const float* c : cases) {
        SCOPED_TRACE(c[0]);
        const float got = wrap_degrees(c[0]);
        EXPECT_GE(got, 0.0f);
        EXPECT_LT(got, 360.0f);
        EXPECT_NEAR(got, c[1], 1e-4f);
    }
}

}  // namespace
}  // namespace deuce
