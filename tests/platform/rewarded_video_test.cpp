// The local rewarded-video service: readiness from its settings, the clip with its countdown, skip
// and close controls tapped through the pointer path, the three results, and what happens when the
// scene that asked goes away.
#include "platform/rewarded_video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "support/alloc_count.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

// The fixture writes this name into video.placement and the tests pass it to show() and
// is_ready(), so both sides use the same string.
const char* const placement = "rewardedVideo";

struct Delivery {
    Video_Result result;
    std::uint64_t frame;
};

class Video_Service : public ::testing::Test {
protected:
    // The body runs once t is constructed, so there is an engine to take the settings. The tests
    // count with these numbers: skip after 5 s, end at 15 s, ready again 2 s after the close. A
    // failure rate of 0 keeps chance out.
    Video_Service() {
        Settings& s = t.engine().settings();
        s.set("video.clip", "Test_Video_Clip");
        s.set("video.ready_delay", "0");
        s.set("video.reload_delay", "2");
        s.set("video.length", "15");
        s.set("video.skip_after", "5");
        s.set("video.failure_rate", "0");
        s.set("video.placement", placement);
    }

    Rewarded_Video& video() { return t.engine().rewarded_video(); }
    Video_Callback recorder() {
        return [this](Video_Result r) { results.push_back(Delivery{r, t.frame()}); };
    }
    // Steps whole frames until the time has passed. It reads the unscaled clock, so it also ends
    // with the time scale at 0, and the 1e-6 keeps rounding in the summed frame times from costing
    // one more frame.
    void run_for(double seconds) {
        const double end = t.clock().unscaled_time() + seconds - 1e-6;
        while (t.clock().unscaled_time() < end) t.step();
    }
    Object* clip() { return t.scene().find("Test_Video_Clip"); }
    Object* part(const char* name) {
        Object* root = clip();
        return root ? root->find_child(name) : nullptr;
    }
    bool shown(const char* name) {
        Object* o = part(name);
        return o && o->active();
    }
    std::string countdown() {
        Object* o = part("T_Countdown");
        return o ? o->get<Text>()->text : std::string("(no clip)");
    }
    // Down and up at the middle of the laid-out widget, a frame each, through injected events.
    void tap(const char* name) {
        Object* o = part(name);
        // A fatal assertion leaves just this helper and the calling test carries on, so the tests
        // check results.size() after a tap before they read results[0].
        ASSERT_TRUE(o && o->active()) << name << " is not on screen";
        const Vec2 at = o->get<Widget>()->screen_rect().center();
        t.engine().input().inject_pointer(Pointer_Event_Kind::Down, at);
        t.step();
        t.engine().input().inject_pointer(Pointer_Event_Kind::Up, at);
        t.step();
    }
    // Starts a video and lets its clip come up.
    void start_clip() {
        ASSERT_TRUE(video().is_ready(placement));
        video().show(placement, recorder());
        t.step();
        ASSERT_NE(clip(), nullptr);
    }

    Test_Engine t;
    std::vector<Delivery> results;
};

TEST_F(Video_Service, ReadinessFollowsTheStartUpDelayThePlacementAndTheNeverSetting) {
    struct Case {
        const char* name;
        const char* ready_delay;
        const char* asked;
        double not_yet;  // seconds after start-up: still loading
        double ready;    // seconds after start-up: ready (negative: never within 60 s)
    };
    const Case cases[] = {
        {"ready at 3.4 s", "3.4", placement, 3.3, 3.5},
        {"ready at once", "0", placement, -1.0, 0.0},
        {"never", "-1", placement, 60.0, -1.0},
        {"another placement", "0", "interstitial", 60.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, since the start-up delay counts from the engine's start. The
        // fixture's settings do not reach it; it runs on its own video.placement.
        Test_Engine e;
        e.engine().settings().set("video.ready_delay", c.ready_delay);
        Rewarded_Video& v = e.engine().rewarded_video();
        // A negative time leaves its check out. In the 3.4 s row the clock runs to 3.3 for the
        // first check and on to 3.5 for the second, so the delay is pinned from both sides.
        if (c.not_yet >= 0.0) {
            while (e.clock().unscaled_time() < c.not_yet) e.step();
            EXPECT_FALSE(v.is_ready(c.asked));
        }
        if (c.ready >= 0.0) {
            while (e.clock().unscaled_time() < c.ready) e.step();
            EXPECT_TRUE(v.is_ready(c.asked));
        }
    }
}

TEST_F(Video_Service, AWatchedClipCountsDownOffersSkipAfterFiveSecondsAndFinishesOnClose) {
    video().show(placement, recorder());
    EXPECT_TRUE(results.empty()) << "never called back from inside show()";
    EXPECT_TRUE(video().showing());
    EXPECT_FALSE(video().is_ready(placement));
    t.step();
    ASSERT_NE(clip(), nullptr);
    EXPECT_EQ(countdown(), "15");
    EXPECT_FALSE(shown("Button_Skip"));
    EXPECT_FALSE(shown("Button_Close"));

    run_for(4.9);
    EXPECT_FALSE(shown("Button_Skip"));
    // The countdown rounds up: about 15 - 4.9 = 10.1 s are left, which reads 11, and 0.2 s later
    // about 9.9 s read 10.
    EXPECT_EQ(countdown(), "11");
    run_for(0.2);
    EXPECT_TRUE(shown("Button_Skip"));
    EXPECT_EQ(countdown(), "10");

    run_for(9.8);
    EXPECT_TRUE(shown("Button_Skip"));
    EXPECT_FALSE(shown("Button_Close"));
    // Rounding up keeps the last tenth of a second at 1; past 15 s the text is empty and the close
    // control takes the place of skip.
    EXPECT_EQ(countdown(), "1");
    run_for(0.2);
    EXPECT_FALSE(shown("Button_Skip"));
    EXPECT_TRUE(shown("Button_Close"));
    EXPECT_EQ(countdown(), "");
    EXPECT_TRUE(results.empty()) << "nothing is reported until the player closes the clip";

    run_for(3.0);  // the clip waits for the player
    EXPECT_TRUE(results.empty());
    tap("Button_Close");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, Video_Result::Finished);
    EXPECT_FALSE(video().showing());
    t.step();
    EXPECT_EQ(clip(), nullptr);

    // The next video loads for the reload delay.
    EXPECT_FALSE(video().is_ready(placement));
    // Counted from the close, the extra step and 1.9 s stay under the 2 s delay, and 0.2 s more
    // goes past it.
    run_for(1.9);
    EXPECT_FALSE(video().is_ready(placement));
    run_for(0.2);
    EXPECT_TRUE(video().is_ready(placement));
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Video_Service, APlayingClipAllocatesNothingFromFrameToFrame) {
    start_clip();
    run_for(4.5);
    // The first 4.5 s are left out so that what a clip allocates as it starts is not counted. In
    // the 2 s measured, the time left goes from about 10.5 to 8.5 s, so the text goes 11, 10, 9.
    const long before = test_allocation_count();
    run_for(2.0);  // the skip control comes on and the countdown changes twice
    EXPECT_EQ(test_allocation_count() - before, 0);
    EXPECT_TRUE(shown("Button_Skip"));
}

TEST_F(Video_Service, SkipEndsTheClipAsSkipped) {
    start_clip();
    run_for(6.0);
    tap("Button_Skip");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, Video_Result::Skipped);
    t.step();
    EXPECT_EQ(clip(), nullptr);
}

TEST_F(Video_Service, TheClipTakesEveryPressAndRunsWhileTheGameIsPaused) {
    start_clip();
    // Scaled time stands still from here on, so the clip can reach its close control only by
    // counting unscaled time, which is also what run_for() waits on.
    t.clock().set_time_scale(0.0f);
    const Vec2 middle = t.engine().screen_size() * 0.5f;
    t.engine().input().inject_pointer(Pointer_Event_Kind::Down, middle);
    t.step();
    EXPECT_FALSE(t.engine().input().pointer_went_down()) << "the game under the clip saw the press";
    t.engine().input().inject_pointer(Pointer_Event_Kind::Up, middle);
    t.step();
    run_for(15.0);
    EXPECT_TRUE(shown("Button_Close"));
    tap("Button_Close");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, Video_Result::Finished);
}

TEST_F(Video_Service, RequestsThatCannotBeServedFailOnTheNextFrame) {
    struct Case {
        const char* name;
        const char* setting;
        const char* value;
        const char* asked;
    };
    const Case cases[] = {
        {"not ready", "video.ready_delay", "-1", placement},
        {"unknown placement", "video.ready_delay", "0", "interstitial"},
        {"every video fails", "video.failure_rate", "1", placement},
        {"no such clip", "video.clip", "No_Such_Clip", placement},
        {"a clip without a close control", "video.clip", "Test_Video_No_Close", placement},
        {"a clip name that leaves the templates", "video.clip", "../scenes/empty", placement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_Engine e;
        // Each row starts from the same ready delay and clip and changes one setting or the
        // placement asked for, so a failure points at that row's change. show() must not call back
        // itself; the one Failed comes within the next step.
        Settings& s = e.engine().settings();
        s.set("video.ready_delay", "0");
        s.set("video.clip", "Test_Video_Clip");
        ASSERT_TRUE(s.set(c.setting, c.value));
        Log_Capture quiet;
        std::vector<Video_Result> got;
        e.engine().rewarded_video().show(c.asked, [&got](Video_Result r) { got.push_back(r); });
        EXPECT_TRUE(got.empty());
        e.step();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], Video_Result::Failed);
        e.step();
        EXPECT_FALSE(e.engine().rewarded_video().showing());
        // Looks for a canvas on the root objects, not for a clip by name, because the rows use
        // different clips.
        for (Object* root : e.scene().roots()) EXPECT_EQ(root->get<Canvas>(), nullptr) << "a clip was left on screen";
    }
}

TEST_F(Video_Service, ASecondRequestWhileOneShowsFailsAndTheFirstGoesOn) {
    start_clip();
    std::vector<Video_Result> second;
    Log_Capture quiet("video");
    video().show(placement, [&second](Video_Result r) { second.push_back(r); });
    t.step();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], Video_Result::Failed);
    EXPECT_TRUE(results.empty());
    run_for(15.0);
    tap("Button_Close");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, Video_Result::Finished);
}

TEST_F(Video_Service, AFailureRateFailsAboutThatShareOfVideos) {
    // With no reload delay and skip offered from the start, each round can ask again at once. A
    // request made while the next video still loads would fail too and be miscounted as a failure
    // by chance.
    t.engine().settings().set("video.failure_rate", "0.25");
    t.engine().settings().set("video.reload_delay", "0");
    t.engine().settings().set("video.skip_after", "0");
    int failed = 0;
    const int shows = 200;
    for (int i = 0; i < shows; ++i) {
        results.clear();
        video().show(placement, recorder());
        t.step();
        if (!results.empty()) {
            EXPECT_EQ(results[0].result, Video_Result::Failed);
            ++failed;
            continue;
        }
        t.step();  // laid out once before it can be tapped
        tap("Button_Skip");
        ASSERT_EQ(results.size(), 1u);
        t.step();
    }
    // The expected count is 200 * 0.25 = 50. The bounds, 30 and 70 both excluded, lie about 3.3
    // standard deviations away, so ordinary luck stays inside them.
    EXPECT_GT(failed, shows * 15 / 100);
    EXPECT_LT(failed, shows * 35 / 100);
}

TEST_F(Video_Service, TheResultIsDroppedWhenTheAskingSceneUnloads) {
    start_clip();
    run_for(6.0);
    t.load_empty(1);
    EXPECT_FALSE(video().showing());
    // 20 s covers the 9 s the clip had left and the 2 s reload delay, so a late report has time to
    // show up before the list is checked.
    run_for(20.0);
    EXPECT_TRUE(results.empty()) << "a callback into an unloaded scene";
    EXPECT_TRUE(video().is_ready(placement)) << "the service is free again after its reload delay";
    // And it plays again in the new scene.
    start_clip();
}

}  // namespace
}  // namespace deuce
