// Colour pulses on image and text widgets: the first frame's easing, the turn on alpha alone, stop
// and restart, a pulse that waits for its start, close alphas and a rate that jumps in one frame.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_components.h"
#include "effects/blink_image.h"
#include "effects/blink_text.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "support/alloc_count.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

void expect_colour(const Color& got, const Color& want, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

// The log capture is declared before the engine, so it is already listening while the constructor
// loads the scene and outlives the engine at teardown. Component types must be registered before
// the load, because the scene's components are built from that registry.
class Pulse : public ::testing::Test {
protected:
    Pulse() {
        register_game_components(t.registry());
        t.load("effects_pulse.xml");
    }
    // Returns a copy, so a reading kept from before a step does not change with it. The name must
    // exist in the scene, as the lookup result is used unchecked.
    Color colour(const char* name) { return t.scene().find(name)->get<Graphic>()->color; }
    // Asks for the base type, so one helper serves image and text pulses alike.
    Colour_Pulse* pulse(const char* name) { return t.scene().find(name)->get<Colour_Pulse>(); }

    Log_Capture quiet{"effects"};
    Test_Engine t;
};

TEST_F(Pulse, AStartedPulseBeginsAtMinColAndEasesEveryChannelTowardMaxCol) {
    Colour_Pulse* p = pulse("Image_Pulse");
    ASSERT_NE(dynamic_cast<Blink_Image*>(p), nullptr);
    t.step();
    // Started at Min_Col, then one frame of easing at t = Speed * dt = 4 / 60.
    const Color min(0.2f, 0.4f, 1.0f, 0.2f);
    const Color max(1.0f, 0.8f, 0.2f, 1.0f);
    const float k = 4.0f / 60.0f;
    // Worked through, alpha goes from 0.2 to 0.2 + 0.8 / 15 = 0.253, while blue, whose target is
    // lower, falls from 1.0 to 0.947.
    expect_colour(colour("Image_Pulse"), min + (max - min) * k);
    EXPECT_EQ(p->Dir, 0);
    EXPECT_TRUE(p->enabled());
}

TEST_F(Pulse, OnlyAlphaTurnsThePulseAndTheColourChannelsKeepPace) {
    Colour_Pulse* p = pulse("Image_Pulse");
    const Color min(0.2f, 0.4f, 1.0f, 0.2f);
    const Color max(1.0f, 0.8f, 0.2f, 1.0f);
    int ups = 0;
    int downs = 0;
    int previous_dir = 0;
    float previous_alpha = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        t.step();
        const Color c = colour("Image_Pulse");
        // Dir is 0 while easing toward the maximum and 1 on the way back, so a change between two
        // frames marks a turn.
        if (p->Dir != previous_dir) {
            if (p->Dir == 1) {
                ++ups;
                // The turn comes on the first frame alpha is within 0.05 of the top.
                EXPECT_GE(c.a, max.a - 0.05f);
                if (ups > 1) {
                    EXPECT_LT(previous_alpha, max.a - 0.05f);
                }
                if (ups == 1) {
                    // From Min_Col every channel has the same share of its way left to go.
                    const float left = (max.a - c.a) / (max.a - min.a);
                    // Blue runs downward, which makes both differences negative; their quotient is
                    // still a positive share.
                    for (int i = 0; i < 3; ++i) EXPECT_NEAR((max[i] - c[i]) / (max[i] - min[i]), left, 1e-4f);
                }
            } else {
                ++downs;
                EXPECT_LE(c.a, min.a + 0.05f);
                // The frame before was still outside the band, so the turn was not late.
                EXPECT_GT(previous_alpha, min.a + 0.05f);
            }
        }
        previous_dir = p->Dir;
        previous_alpha = c.a;
    }
    // Up takes about ln(0.8 / 0.05) / 4 = 0.69 s at this rate, and down as long: 10 s hold
    // about seven round trips.
    EXPECT_GE(ups, 6);
    EXPECT_LE(ups, 8);
    // The pulse starts upward and turns alternate, so downs equal ups or trail by one.
    EXPECT_GE(downs, ups - 1);
    EXPECT_LE(downs, ups);
}

TEST_F(Pulse, StopPutsTheRestingColourOnAtOnceAndAStartBeginsAgainFromMinColHeadingUp) {
    Colour_Pulse* p = pulse("Image_Pulse");
    // The first turn comes after about 41 frames, so the stop lands on the way down.
    t.step(50);
    p->Stop_Blink();
    expect_colour(colour("Image_Pulse"), Color(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_FALSE(p->enabled());
    t.step(60);
    expect_colour(colour("Image_Pulse"), Color(0.0f, 0.0f, 0.0f, 0.5f));

    // Set by hand so that the check below proves the start itself resets the direction.
    p->Dir = 1;
    p->Start_Blink();
    EXPECT_EQ(p->Dir, 0);
    expect_colour(colour("Image_Pulse"), Color(0.2f, 0.4f, 1.0f, 0.2f));
    const float before = colour("Image_Pulse").a;
    t.step();
    EXPECT_GT(colour("Image_Pulse").a, before);
}

TEST_F(Pulse, APulseNotStartedOnStartShowsTheRestingColourUntilAsked) {
    Colour_Pulse* p = pulse("Text_Pulse");
    ASSERT_NE(dynamic_cast<Blink_Text*>(p), nullptr);
    t.step();
    expect_colour(colour("Text_Pulse"), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FALSE(p->enabled());
    t.step(120);
    expect_colour(colour("Text_Pulse"), Color(0.5f, 0.5f, 0.5f, 1.0f));
    p->Start_Blink();
    expect_colour(colour("Text_Pulse"), Color(1.0f, 1.0f, 1.0f, 0.0f));
    t.step(5);
    EXPECT_GT(colour("Text_Pulse").a, 0.0f);
}

TEST_F(Pulse, PulsingAllocatesNothingFromFrameToFrame) {
    // Warm-up frames keep one-time allocations out of the count; the 300 that follow span several
    // turns.
    t.step(10);
    const long before = test_allocation_count();
    t.step(300);
    EXPECT_EQ(test_allocation_count() - before, 0);
}

// The alphas are 0.5 and 0.55, a gap no wider than the 0.05 turning band, so wherever a frame
// leaves alpha it is already close enough to turn.
TEST_F(Pulse, CloseAlphasTurnEveryFrameAndHoverBetweenTheColours) {
    Colour_Pulse* p = pulse("Hover");
    t.step();
    int dir = p->Dir;
    for (int frame = 0; frame < 120; ++frame) {
        t.step();
        EXPECT_NE(p->Dir, dir) << "frame " << frame;
        dir = p->Dir;
        const Color c = colour("Hover");
        EXPECT_GE(c.a, 0.5f - 1e-6f);
        EXPECT_LE(c.a, 0.55f + 1e-6f);
    }
}

TEST_F(Pulse, ARateOfAFrameOrMoreJumpsStraightToTheTarget) {
    Colour_Pulse* p = pulse("Jump");
    t.step();
    // Alpha arrives in a single frame, so the turn falls in that same frame and the next one goes
    // all the way back.
    expect_colour(colour("Jump"), Color(1.0f));
    EXPECT_EQ(p->Dir, 1);
    t.step();
    expect_colour(colour("Jump"), Color(0.0f));
    EXPECT_EQ(p->Dir, 0);
}

TEST_F(Pulse, APulseWithoutItsWidgetSaysSoAndDoesNothing) {
    t.step(10);
    // Must be an assertion, since the next line indexes the first error.
    ASSERT_FALSE(quiet.errors().empty());
    EXPECT_NE(quiet.errors()[0].find("No_Widget"), std::string::npos);
    EXPECT_FALSE(pulse("No_Widget")->enabled());
}

}  // namespace
}  // namespace deuce
