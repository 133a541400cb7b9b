// The centre banner of the match scene: the five steps of one showing, instant and normal, what the
// banner looks like in each, and what a second request does to a showing in progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/notification_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "support/match_fixture.h"
#include "tools/dev/components.h"
#include "tools/dev/debug_test_key.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;

// The banner after one frame.
struct Banner_Sample {
    double time;  // since the request
    Notification_Status status;
    float height;  // the strip's Y scale
    float alpha;   // the text's
    bool enabled;
};

class Banner : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.load());
        nm = &f.banner();
        // Requests are made during the intro, before the match shows banners of its own.
        ASSERT_EQ(f.banner_calls.count("Show_Notification"), 0);
    }
    Banner_Sample sample(double since) {
        return Banner_Sample{f.now() - since, nm->notificationStatus, nm->Im->local_scale().y, nm->T->color.a,
                             nm->enabled()};
    }
    std::vector<Banner_Sample> run(double seconds, double since) {
        std::vector<Banner_Sample> out;
        const double end = f.now() + seconds;
        while (f.now() < end) {
            f.step();
            out.push_back(sample(since));
        }
        return out;
    }
    // When the status first became s, -1 if never.
    static double first(const std::vector<Banner_Sample>& samples, Notification_Status s, double after = -1.0) {
        for (const Banner_Sample& b : samples)
            if (b.status == s && b.time > after) return b.time;
        return -1.0;
    }
    double showing_length(double d) const {
        return d + nm->Delay_Fade_In + nm->Delay_Fade_Out + nm->Delay_Scale_Down + nm->Delay_DeActivate;
    }

    Match_Fixture f;
    Notification_Manager* nm = nullptr;
};

TEST_F(Banner, IdleWhenTheMatchStarts) {
    EXPECT_EQ(nm->notificationStatus, Notification_Status::NotActive);
    EXPECT_FALSE(nm->enabled());
    EXPECT_EQ(nm->Im->local_scale(), Vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(nm->T->color, nm->C_Trans);
}

TEST_F(Banner, OneShowingRunsItsFiveStepsAndEachStepItsOwnMotion) {
    struct Request {
        const char* text;
        bool instant;
    };
    for (const Request r : {Request{"FAULT", true}, Request{"GREAT BRITAIN 15", false}}) {
        SCOPED_TRACE(r.text);
        const double t0 = f.now();
        nm->Show_Notification(r.text, r.instant);
        EXPECT_EQ(nm->notificationStatus, Notification_Status::Ready);
        EXPECT_TRUE(nm->enabled());
        EXPECT_EQ(nm->T->text, r.text);
        const double d = r.instant ? 0.1 : nm->Delay_Scale_Up;
        const std::vector<Banner_Sample> s = run(showing_length(d) + 0.5, t0);

        const double up = first(s, Notification_Status::ScalingUp);
        const double in = first(s, Notification_Status::FadingIn);
        const double out = first(s, Notification_Status::FadingOut);
        const double down = first(s, Notification_Status::ScalingDown);
        const double reset = first(s, Notification_Status::NotActive);
        EXPECT_NEAR(up, d, frame + 1e-6);
        EXPECT_NEAR(in, d + nm->Delay_Fade_In, 2 * frame + 1e-6);
        EXPECT_NEAR(out, d + nm->Delay_Fade_In + nm->Delay_Fade_Out, 3 * frame + 1e-6);
        EXPECT_NEAR(down, d + nm->Delay_Fade_In + nm->Delay_Fade_Out + nm->Delay_Scale_Down, 4 * frame + 1e-6);
        EXPECT_NEAR(reset, showing_length(d), 5 * frame + 1e-6);

        for (const Banner_Sample& b : s) {
            SCOPED_TRACE(b.time);
            switch (b.status) {
                case Notification_Status::Ready:
                    EXPECT_EQ(b.height, 0.0f);
                    EXPECT_EQ(b.alpha, nm->C_Trans.a);
                    break;
                case Notification_Status::ScalingUp:  // grows; the text stays hidden
                    // A step's first frame still shows the step before: its update came first.
                    EXPECT_EQ(b.alpha, nm->C_Trans.a);
                    EXPECT_NEAR(b.height, std::min(1.0, (b.time - up) * nm->Scale_Up_Speed), 1e-4);
                    break;
                case Notification_Status::FadingIn:  // full height; the text comes in
                    EXPECT_EQ(b.height, 1.0f);
                    break;
                case Notification_Status::FadingOut:
                    EXPECT_EQ(b.height, 1.0f);
                    break;
                case Notification_Status::ScalingDown:  // the text is gone before the strip shrinks
                    EXPECT_LT(b.alpha, 0.05f);
                    EXPECT_NEAR(b.height, std::max(0.0, 1.0 - (b.time - down) * nm->Scale_Down_Speed), 1e-4);
                    break;
                case Notification_Status::NotActive:
                    EXPECT_EQ(b.height, 0.0f);
                    EXPECT_EQ(b.alpha, nm->C_Trans.a);
                    EXPECT_FALSE(b.enabled);
                    break;
            }
        }
        // The fade is an approach: near full at the end of the fade-in, near gone at its end.
        for (const Banner_Sample& b : s) {
            if (b.status == Notification_Status::FadingOut && b.time - out < 0.5 * frame) {
                EXPECT_GT(b.alpha, 0.95f);
            }
        }
    }
}

TEST_F(Banner, ARequestDuringReadyReplacesTheTextAndBothChainsRun) {
    const double d = nm->Delay_Scale_Up;
    const double t0 = f.now();
    nm->Show_Notification("FRANCE 15");
    f.run_for(d * 0.5);
    const double t1 = f.now() - t0;
    nm->Show_Notification("FRANCE 30");
    EXPECT_EQ(nm->T->text, "FRANCE 30");
    EXPECT_EQ(nm->notificationStatus, Notification_Status::Ready);
    // Up to halfway between the two chains' resets.
    std::vector<Banner_Sample> s = run(showing_length(d) - t1 * 0.5, t0);
    // The first chain's steps: growth at d, not t1 + d, and the reset a whole showing after the
    // first request.
    EXPECT_NEAR(first(s, Notification_Status::ScalingUp), d, frame + 1e-6);
    const double first_reset = first(s, Notification_Status::NotActive);
    EXPECT_NEAR(first_reset, showing_length(d), 5 * frame + 1e-6);
    // The second chain is still going: its reset comes t1 later and cuts short a request made
    // in between, which then never grows though its own steps run.
    nm->Show_Notification("FRANCE 40");
    const double t2 = f.now() - t0;
    s = run(showing_length(d), t0);
    const double second_reset = first(s, Notification_Status::NotActive);
    EXPECT_NEAR(second_reset, t1 + showing_length(d), 6 * frame + 1e-6);
    EXPECT_LT(second_reset, t2 + d);
    EXPECT_NEAR(first(s, Notification_Status::ScalingUp), t2 + d, frame + 1e-6);
    for (const Banner_Sample& b : s) {
        EXPECT_EQ(b.height, 0.0f) << b.time;
        EXPECT_EQ(b.alpha, nm->C_Trans.a) << b.time;
    }
    EXPECT_FALSE(s.back().enabled);
}

TEST_F(Banner, AnEarlierChainCutsALaterShowingShort) {
    const double t0 = f.now();
    nm->Show_Notification("GAME FRANCE");
    const double d = nm->Delay_Scale_Up;
    // The second request comes while the first one's text is showing.
    f.run_for(d + nm->Delay_Fade_In + 0.3);
    const double t1 = f.now() - t0;
    nm->Show_Notification("FRANCE WON THE MATCH");
    const std::vector<Banner_Sample> s = run(showing_length(d) + 0.5, t0);
    // The first chain's steps still come: fade-out, shrink and reset land in the middle of the second
    // showing, which then stays collapsed and hidden until the next request.
    const double cut = first(s, Notification_Status::NotActive);
    EXPECT_NEAR(cut, showing_length(d), 5 * frame + 1e-6);
    EXPECT_LT(cut, t1 + showing_length(d));
    const double second_fade_in = first(s, Notification_Status::FadingIn);
    EXPECT_NEAR(second_fade_in, t1 + d + nm->Delay_Fade_In, 2 * frame + 1e-6);
    bool shown_after_cut = false;
    for (const Banner_Sample& b : s)
        if (b.time > cut && (b.height > 0.0f || b.alpha > nm->C_Trans.a)) shown_after_cut = true;
    EXPECT_FALSE(shown_after_cut);
    EXPECT_EQ(nm->T->text, "FRANCE WON THE MATCH");

    // The next request shows again.
    nm->Show_Notification("NEXT");
    f.run_for(d + nm->Delay_Fade_In + 0.2);
    EXPECT_EQ(nm->Im->local_scale().y, 1.0f);
    EXPECT_GT(nm->T->color.a, 0.5f);
}

TEST_F(Banner, TheSpaceKeyDoesNothingInTheShippedGame) {
    nm->Show_Notification("FRANCE 15");
    f.run_for(nm->Delay_Scale_Up + 0.1);
    const Notification_Status status = nm->notificationStatus;
    f.engine().input().inject_key_release(' ');
    f.step();
    EXPECT_EQ(nm->T->text, "FRANCE 15");
    EXPECT_EQ(nm->notificationStatus, status);
}

TEST_F(Banner, WithTheDevelopersTriggerTheSpaceKeyOnlyReachesABannerInProgress) {
    register_developer_components(f.engine().registry());
    Scene& scene = f.engine().scene();
    Object* developer = scene.create_object("Developer");
    ASSERT_NE(scene.add_component<Debug_Test_Key>(*developer), nullptr);
    scene.finish_creation(*developer);
    f.engine().input().inject_key_release(' ');
    f.step(2);
    EXPECT_EQ(nm->notificationStatus, Notification_Status::NotActive);
    EXPECT_EQ(nm->T->text, "");

    nm->Show_Notification("FRANCE 15");
    f.run_for(nm->Delay_Scale_Up + 0.1);
    f.engine().input().inject_key_release(' ');
    f.step();
    EXPECT_EQ(nm->T->text, "Sample Notification for test..");
    EXPECT_EQ(nm->notificationStatus, Notification_Status::Ready);
    EXPECT_EQ(nm->Im->local_scale().y, 0.0f);
}

TEST_F(Banner, TooSlowAGrowthFadesTheTextInAtPartHeight) {
    nm->Scale_Up_Speed = 0.5f / nm->Delay_Fade_In;  // half height by the fade-in
    const double t0 = f.now();
    nm->Show_Notification("USA 40");
    const std::vector<Banner_Sample> s = run(nm->Delay_Scale_Up + nm->Delay_Fade_In + 0.5, t0);
    const double in = first(s, Notification_Status::FadingIn);
    ASSERT_GT(in, 0.0);
    for (const Banner_Sample& b : s) {
        if (b.status != Notification_Status::FadingIn) continue;
        EXPECT_NEAR(b.height, 0.5f, 0.05f);
    }
    EXPECT_GT(s.back().alpha, 0.5f);
}

}  // namespace
}  // namespace deuce
