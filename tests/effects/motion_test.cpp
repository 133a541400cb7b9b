// Banner scroll and constant turn: slides at 2 s and every 4 s after through the shared materials,
// a rate that jumps, and turns at a set rate from an authored or a random heading.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_components.h"
#include "effects/banner_scroll.h"
#include "platform/clock.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "support/alloc_count.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

class Motion : public ::testing::Test {
protected:
    Motion() {
        register_game_components(t.registry());
        t.load("effects_motion.xml");
    }
    void run_to(double seconds) {
        while (t.clock().time() < seconds - 1e-6) t.step();
    }
    Mesh_Renderer* board(const char* path) { return t.find<Mesh_Renderer>(path); }
    float offset(const char* path) { return board(path)->drawn_material().texture_offset.y; }
    Vec3 euler(const char* name) { return t.scene().find(name)->euler(); }

    Test_Engine t;
};

TEST_F(Motion, TheBannerSlidesOneTextureHeightAt2sAndEvery4sAfterOnEveryBoardOfItsMaterials) {
    Banner_Scroll* banner = t.find<Banner_Scroll>("Boards");
    run_to(1.95);
    EXPECT_EQ(banner->target_offset(), 0.0f);
    EXPECT_EQ(offset("Boards/Board_A"), 0.0f);
    run_to(2.05);
    EXPECT_EQ(banner->target_offset(), -1.0f);
    run_to(5.95);
    EXPECT_EQ(banner->target_offset(), -1.0f);
    // Eased at 2 a second for almost 4 s: nearly there, never past it.
    EXPECT_NEAR(banner->current_offset(), -1.0f, 0.001f);
    EXPECT_GE(banner->current_offset(), -1.0f);
    run_to(6.05);
    EXPECT_EQ(banner->target_offset(), -2.0f);

    // The second board copies the first board's shared material; the third shares the first's.
    const float shown = banner->current_offset();
    EXPECT_FLOAT_EQ(offset("Boards/Board_A"), shown);
    EXPECT_FLOAT_EQ(offset("Boards/Board_B"), shown);
    EXPECT_FLOAT_EQ(offset("Boards/Board_A_Too"), shown);
    EXPECT_EQ(board("Boards/Board_A")->drawn_material().texture_offset.x, 0.0f);
    EXPECT_NE(&board("Boards/Board_A")->shared_material(), &board("Boards/Board_B")->shared_material());

    // It keeps going down without bound: slides at 2, 6, ..., 38 s.
    run_to(39.0);
    EXPECT_EQ(banner->target_offset(), -10.0f);
}

TEST_F(Motion, ScrollingAndTurningAllocateNothingFromFrameToFrame) {
    run_to(1.0);
    const long before = test_allocation_count();
    run_to(7.0);  // two slides
    EXPECT_EQ(test_allocation_count() - before, 0);
}

TEST_F(Motion, TheFirstFrameOfASlideEasesByRateTimesFrameAndAFastRateJumps) {
    Banner_Scroll* banner = t.find<Banner_Scroll>("Boards");
    Banner_Scroll* fast = t.find<Banner_Scroll>("Fast_Boards");
    // The slide falls due after the updates of its frame; the next frame eases.
    while (banner->target_offset() == 0.0f) t.step();
    EXPECT_EQ(banner->current_offset(), 0.0f);
    t.step();
    EXPECT_NEAR(banner->current_offset(), -2.0f / 60.0f, 1e-6f);
    EXPECT_EQ(fast->current_offset(), -1.0f);
    EXPECT_EQ(offset("Fast_Boards/Board"), -1.0f);
}

TEST_F(Motion, ObjectsTurnAboutTheVerticalAtTheirRateAndKeepTheirTiltAndRoll) {
    t.step();
    EXPECT_NEAR(euler("Turner").y, 351.5f, 0.01f);  // the first frame turns too
    const Vec3 back_start = euler("Turner_Back");
    t.step(60);                                    // one second
    EXPECT_NEAR(euler("Turner").y, 81.5f, 0.01f);  // 351.5 + 90, read back in [0, 360)
    const Vec3 back = euler("Turner_Back");
    EXPECT_NEAR(back.y, std::fmod(back_start.y - 45.0f + 360.0f, 360.0f), 0.01f);
    EXPECT_NEAR(back.x, 10.0f, 0.01f);
    EXPECT_NEAR(back.z, 5.0f, 0.01f);
}

// The heading a fresh scene under this seed gives the randomly started turner.
Vec3 random_start(std::uint64_t seed) {
    Test_Engine e(seed);
    register_game_components(e.registry());
    e.load("effects_motion.xml");
    e.step();
    return e.scene().find("Random_Turner")->euler();
}

TEST(Motion_Random, ARandomStartIsAWholeDegreeKeepsTiltAndRollAndFollowsTheSeed) {
    const Vec3 first = random_start(1);
    int distinct = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const Vec3 e = random_start(seed);
        EXPECT_NEAR(e.y, std::round(e.y), 0.01f);
        EXPECT_GE(e.y, 0.0f);
        EXPECT_LT(e.y, 360.0f);
        EXPECT_NEAR(e.x, 12.0f, 0.01f);
        EXPECT_NEAR(e.z, 4.0f, 0.01f);
        if (std::fabs(e.y - first.y) > 0.5f) ++distinct;
    }
    EXPECT_GE(distinct, 5) << "the heading hardly depends on the seed";
    EXPECT_FLOAT_EQ(random_start(1).y, first.y);
}

}  // namespace
}  // namespace deuce
