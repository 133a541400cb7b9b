// The store's rewarded-video offer through its real controls and the real clip: polling until the
// service is ready, finished videos paying into the store's coins, skipped and failed ones paying
// nothing, a tap while no video is ready, and the button's pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/store_script.h"
#include "frontend/video_ad_button_blink.h"
#include "frontend/video_ad_store.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/rewarded_video.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// The offer's objects as the store carries them.
const char* const store_scene = "video_store.xml";
const char* const video_button = "Canvas_Store/Button_Video";
const char* const reward_panel = "Canvas_Store/Panel_Reward_Ok";

class Store_Video : public ::testing::Test {
protected:
    Store_Video() { configure(f); }

    static void configure(Frontend_Fixture& g) {
        Settings& s = g.engine().settings();
        s.set("video.ready_delay", "0");
        s.set("video.reload_delay", "0");
        s.set("video.failure_rate", "0");
        s.set("video.length", "15");
        s.set("video.skip_after", "5");
    }
    bool open() { return f.load_file(store_scene, 3); }
    void run_to(double seconds) {
        while (f.now() < seconds - 1e-6) f.step();
    }
    Video_Ad_Store* offer() { return f.get<Video_Ad_Store>("Video_Ads"); }
    Button* button() { return f.get<Button>(video_button); }
    Store_Script* store() { return f.get<Store_Script>("Main Camera"); }
    int lines(const char* text) {
        int n = 0;
        for (const Log_Entry& e : log.entries())
            if (e.text == text) ++n;
        return n;
    }
    bool clip_on_screen() { return f.scene().find_path("Rewarded_Video") != nullptr; }
    // Waits for the offer, taps the button and plays the clip to the control that ends it.
    void watch(const char* ending, double seconds) {
        while (!button()->usable() && f.now() < 60.0) f.step();
        ASSERT_TRUE(button()->usable()) << "the offer never came back";
        ASSERT_TRUE(f.tap(video_button));
        ASSERT_TRUE(clip_on_screen());
        f.run_for(seconds);
        ASSERT_TRUE(f.tap(std::string("Rewarded_Video/") + ending));
    }

    Temp_Dir dir;
    Log_Capture log{"video"};
    Frontend_Fixture f{1, dir.path()};
};

TEST_F(Store_Video, PollsAt2And3SecondsFindTheServiceNotReadyAndThePollAt4EnablesTheButton) {
    f.engine().settings().set("video.ready_delay", "3.4");
    ASSERT_TRUE(open());
    struct Check {
        double at;
        int not_ready;
        int ready;
        bool usable;
    };
    const Check checks[] = {
        {0.5, 0, 0, false},  {1.95, 0, 0, false}, {2.05, 1, 0, false}, {2.95, 1, 0, false},
        {3.05, 2, 0, false}, {3.95, 2, 0, false}, {4.1, 2, 1, true},   {10.0, 2, 1, true},
    };
    for (const Check& c : checks) {
        run_to(c.at);
        SCOPED_TRACE("at " + std::to_string(c.at) + " s");
        EXPECT_EQ(lines("Ad Not Ready"), c.not_ready);
        EXPECT_EQ(lines("Ad is ready"), c.ready);
        EXPECT_EQ(offer()->IsVideoReady, c.ready > 0);
        EXPECT_EQ(button()->usable(), c.usable);
    }
    EXPECT_EQ(lines("Obj : Video_Ads"), 1);
}

// In the shipped store the button takes no tap before the first poll has found a video: not when the
// scene is built, nor in its first frame (a slow phone may take a tap in it).
TEST_F(Store_Video, TheShippedStoresButtonIsOffFromItsFirstFrameUntilAPollFindsAVideo) {
    ASSERT_TRUE(f.load(3));
    Button* shipped = f.get<Button>("Canvas_Store/Tabs/Button_Video");
    ASSERT_NE(shipped, nullptr);
    EXPECT_FALSE(shipped->usable()) << "before the first frame";
    while (!offer()->IsVideoReady && f.now() < 5.0) {
        f.step();
        ASSERT_FALSE(shipped->usable()) << "at " << f.now() << " s, before any poll found a video";
    }
    ASSERT_TRUE(offer()->IsVideoReady);
    f.step();
    EXPECT_TRUE(shipped->usable());
}

TEST_F(Store_Video, TwoFinishedVideosPay150EachFrom800To950To1100AndAreSaved) {
    ASSERT_TRUE(open());
    f.step();
    EXPECT_EQ(store()->Current_Money, 800);

    watch("Button_Close", 15.1);
    EXPECT_FALSE(clip_on_screen());
    EXPECT_EQ(store()->Current_Money, 950);
    EXPECT_EQ(f.get<Text>("Canvas_Store/Coins/T_Current_Money")->text, "You Have $950");
    EXPECT_TRUE(f.object(reward_panel)->active());
    ASSERT_TRUE(f.tap(std::string(reward_panel) + "/Card/Button_OK"));
    EXPECT_FALSE(f.object(reward_panel)->active());

    watch("Button_Close", 15.1);
    EXPECT_EQ(store()->Current_Money, 1100);
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 1100);

    // On disk, not only in memory.
    Frontend_Fixture reopened(1, dir.path());
    EXPECT_EQ(reopened.prefs().read_int("Current_Money", -1), 1100);
}

// Coins near the top of the 32-bit range: the reward stops at the largest count instead of wrapping.
TEST_F(Store_Video, AFinishedVideoNeverWrapsTheCoinsRound) {
    f.prefs().write_int("Current_Money", 2147483600);
    ASSERT_TRUE(open());
    f.step();
    watch("Button_Close", 15.1);
    EXPECT_EQ(store()->Current_Money, 2147483647);
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 2147483647);
}

TEST_F(Store_Video, SkippedOrFailedVideosPayNothingAndTheOfferReturnsAtTheFirstPollThatFindsOneReady) {
    struct Case {
        const char* name;
        const char* failure_rate;
        const char* reload_delay;
        double back_after;  // seconds after the result: the poll that finds the next video ready
    };
    const Case cases[] = {
        {"skipped, the next video at once", "0", "0", 1.0},
        {"skipped, the next video after 2.5 s", "0", "2.5", 3.0},
        {"failed, the next video at once", "1", "0", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frontend_Fixture g;
        configure(g);
        g.engine().settings().set("video.failure_rate", c.failure_rate);
        g.engine().settings().set("video.reload_delay", c.reload_delay);
        ASSERT_TRUE(g.load_file(store_scene, 3));
        g.run_for(2.1);
        Button* b = g.get<Button>(video_button);
        ASSERT_TRUE(b->usable());
        ASSERT_TRUE(g.tap(video_button));
        double ended = g.now();
        if (g.scene().find_path("Rewarded_Video")) {
            g.run_for(5.2);
            ASSERT_TRUE(g.tap("Rewarded_Video/Button_Skip"));
            ended = g.now() - 1.0 / 60.0;  // the tap's release frame
        }
        EXPECT_EQ(g.scene().find_path("Rewarded_Video"), nullptr);
        EXPECT_FALSE(b->usable());
        const double back = ended + c.back_after;
        while (g.now() < back - 0.1) {
            g.step();
            ASSERT_FALSE(b->usable()) << "back " << back - g.now() << " s early";
        }
        while (g.now() < back + 0.1) g.step();
        EXPECT_TRUE(b->usable());
        EXPECT_EQ(g.get<Store_Script>("Main Camera")->Current_Money, 800);
        EXPECT_EQ(g.prefs().read_int("Current_Money", -1), -1) << "nothing was paid or saved";
        EXPECT_FALSE(g.object(reward_panel)->active());
    }
}

TEST_F(Store_Video, ATapWhileNoVideoIsReadyShowsNothingAndWithdrawsTheOfferForTheVisit) {
    ASSERT_TRUE(open());
    run_to(2.1);
    ASSERT_TRUE(button()->usable());
    // The service loses its video between the poll and the tap.
    f.engine().settings().set("video.ready_delay", "-1");
    ASSERT_TRUE(f.tap(video_button));
    EXPECT_FALSE(clip_on_screen());
    EXPECT_FALSE(f.engine().rewarded_video().showing());
    f.engine().settings().set("video.ready_delay", "0");
    run_to(20.0);
    EXPECT_FALSE(offer()->IsVideoReady) << "polling stays stopped for this visit";
    EXPECT_FALSE(button()->usable());
    EXPECT_EQ(store()->Current_Money, 800);
    // The next visit offers it again.
    ASSERT_TRUE(open());
    f.run_for(2.1);
    EXPECT_TRUE(button()->usable());
}

TEST_F(Store_Video, TheButtonPulsesBetween1And1Point2Every0Point5sWhileReadyAndHoldsItsSizeOtherwise) {
    f.engine().settings().set("video.ready_delay", "3.4");
    ASSERT_TRUE(open());
    Video_Ad_Button_Blink* blink = f.get<Video_Ad_Button_Blink>("Video_Ads");
    Object* node = f.object(video_button);
    ASSERT_EQ(blink->Max_Scale, 1.2f);
    ASSERT_EQ(blink->Interval, 0.5f);

    std::vector<double> flips;
    float target = 1.0f;
    float smallest = 10.0f;
    float largest = 0.0f;
    float previous = 1.0f;
    int wrong_way = 0;
    while (f.now() < 8.0) {
        f.step();
        const float scale = node->local_scale().x;
        if (blink->target_scale().x != target) {
            target = blink->target_scale().x;
            flips.push_back(f.now());
            EXPECT_TRUE(target == 1.0f || target == 1.2f) << target;
        } else if (f.now() > 4.1) {
            // While ready it eases toward the target, never past it.
            if ((target > previous && scale < previous) || (target < previous && scale > previous)) ++wrong_way;
            smallest = std::min(smallest, scale);
            largest = std::max(largest, scale);
        }
        if (f.now() < 3.95) {
            EXPECT_EQ(scale, 1.0f) << "disabled, the button keeps its size";
        }
        EXPECT_EQ(node->local_scale().y, scale);
        EXPECT_EQ(node->local_scale().z, scale);
        previous = scale;
    }
    ASSERT_GE(flips.size(), 15u);
    for (std::size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 0.5, 1.5 / 60.0);
    EXPECT_EQ(wrong_way, 0);
    EXPECT_GE(smallest, 1.0f);
    EXPECT_LE(largest, 1.2f);
    EXPECT_GT(largest - smallest, 0.1f) << "the pulse hardly moved";

    // A request disables the button at once and it keeps the size it had.
    ASSERT_TRUE(f.tap(video_button));
    const Vec3 held = node->local_scale();
    f.run_for(1.0);
    EXPECT_FALSE(button()->usable());
    EXPECT_EQ(node->local_scale(), held);
}

}  // namespace
}  // namespace deuce
