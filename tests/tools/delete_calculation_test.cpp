// The timing probe: its estimate, a run started by the space key with its batches, counts and
// measured time, a second start beside the first, and empty batches that never finish.
#include "tools/dev/delete_calculation.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game_components.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "tools/dev/components.h"

namespace deuce {
namespace {

class Probe : public ::testing::Test {
protected:
    Probe() {
        register_game_components(t.registry());
        register_developer_components(t.registry());
        t.load("effects_probe.xml");
        t.step();
    }
    void press_space() {
        t.engine().input().inject_key_release(' ');
        t.step();
    }
    int lines(const char* text) {
        int n = 0;
        for (const Log_Entry& e : log.entries())
            if (e.text == text) ++n;
        return n;
    }
    Delete_Calculation* probe() { return t.find<Delete_Calculation>("Probe"); }
    Delete_Calculation* empty_probe() { return t.find<Delete_Calculation>("Empty_Probe"); }

    Log_Capture log{"probe"};
    Test_Engine t;
};

TEST(Developer_Tools, TheGamesRegistryLeavesThemOut) {
    Test_Engine game;
    register_game_components(game.registry());
    for (const char* name : {"Delete_Calculation", "Debug_Test_Key"})
        EXPECT_EQ(game.registry().find(name), nullptr) << name;
}

TEST_F(Probe, TheEstimateIsWholeNumberDivisionAndZeroForEmptyBatches) {
    EXPECT_FLOAT_EQ(probe()->FrameDelay, 0.1f);
    EXPECT_FLOAT_EQ(probe()->Estimate_Time, 2.0f);  // 200 / (10 * 10)
    EXPECT_FLOAT_EQ(empty_probe()->FrameDelay, 0.25f);
    EXPECT_FLOAT_EQ(empty_probe()->Estimate_Time, 0.0f);  // 10 * 0 is 0
    // Nothing runs before the key.
    t.step(120);
    EXPECT_FALSE(probe()->isStarted);
    EXPECT_EQ(probe()->CurrentIteration, 0);
    EXPECT_EQ(probe()->Time_Taken, 0.0f);
}

TEST_F(Probe, ARunReadsInBatchesAtItsRateThenStopsItsClock) {
    t.engine().prefs().write_float("HasKey_3", 0.25f);
    press_space();
    EXPECT_TRUE(probe()->isStarted);
    EXPECT_EQ(lines("The process has been started"), 2);  // both probes heard the key
    EXPECT_EQ(probe()->CurrentIteration, 10);
    t.step(6);  // 0.1 s: the next batch
    EXPECT_EQ(probe()->CurrentIteration, 20);

    // 20 batches 0.1 s apart: the last one 1.9 s after the first.
    while (probe()->enabled() && t.clock().time() < 10.0) t.step();
    EXPECT_EQ(probe()->CurrentIteration, 200);
    EXPECT_EQ(lines("Done with the process"), 1);
    EXPECT_NEAR(probe()->Time_Taken, 1.9f, 2.5f / 60.0f);
    const float taken = probe()->Time_Taken;
    t.step(60);
    EXPECT_EQ(probe()->Time_Taken, taken) << "the measured time stops with the run";
    EXPECT_EQ(probe()->CurrentIteration, 200);

    // It only read: no key was written, the one stored is unchanged.
    for (int i = 0; i < 10; ++i) {
        if (i != 3) {
            EXPECT_FALSE(t.engine().prefs().has_key("HasKey_" + std::to_string(i)));
        }
    }
    EXPECT_EQ(t.engine().prefs().read_float("HasKey_3", 0.0f), 0.25f);
}

TEST_F(Probe, ASecondKeyDuringARunStartsASecondChainThatCountsIntoTheSameTotal) {
    press_space();
    t.step(30);  // half a second: batches at 0, 0.1, ... 0.5 s
    press_space();
    EXPECT_GE(probe()->CurrentIteration, 60);
    while (probe()->enabled() && t.clock().time() < 10.0) t.step();
    t.step(12);  // the other chain's last batch
    // Two chains of 10 a batch reach 200 well before one would.
    EXPECT_LT(probe()->Time_Taken, 1.9f - 0.4f);
    EXPECT_GE(probe()->CurrentIteration, 200);
    EXPECT_LE(probe()->CurrentIteration, 210);
    EXPECT_EQ(lines("Done with the process"), 2);  // each chain ends on its own
}

TEST_F(Probe, EmptyBatchesNeverCountAndNeverFinish) {
    press_space();
    t.step(60 * 5);
    Delete_Calculation* p = empty_probe();
    EXPECT_EQ(p->CurrentIteration, 0);
    EXPECT_TRUE(p->enabled());
    EXPECT_NEAR(p->Time_Taken, 5.0f, 2.0f / 60.0f);
    // The probe with reads is done by now; the empty one still has its next batch pending.
    EXPECT_EQ(lines("Done with the process"), 1);
    EXPECT_GE(t.clock().pending_calls(), 1);
}

}  // namespace
}  // namespace deuce
