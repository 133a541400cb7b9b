// The extra-time offer after a lost match, in the real match scene through its real controls and
// the real clip: a finished video restarts a 3-game match lost 1-3 as a 4-game match at 1-3 through
// the scene reload; declining, skipping or a failed video lead to the lose screen instead.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "match/match_controller.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/rewarded_video.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

const char* const prompt = "UI/Panel_Prompt";
const char* const confirmation = "UI/Panel_Ok";
const char* const watch_button = "UI/Panel_Prompt/Card/Button_Watch";

// Shorter clips than the shipped ones keep the tests quick; the controls are the same.
void configure(Match_Fixture& f) {
    Settings& s = f.engine().settings();
    s.set("video.length", "8");
    s.set("video.skip_after", "3");
    s.set("video.failure_rate", "0");
}

bool live(Match_Fixture& f, std::string_view path) {
    Object* o = f.engine().scene().find_path(path);
    return o && o->active();
}

// Down and up over the widget's middle, through the pointer path a finger uses.
void tap(Match_Fixture& f, std::string_view path) {
    Object* o = f.engine().scene().find_path(path);
    const Widget* w = o ? o->get<Widget>() : nullptr;
    ASSERT_TRUE(w && o->active() && w->screen_rect().size().x > 0.0f) << "nothing to tap at " << path;
    const Vec2 at = w->screen_rect().center();
    f.engine().input().inject_pointer(Pointer_Event_Kind::Down, at);
    f.step();
    f.engine().input().inject_pointer(Pointer_Event_Kind::Up, at);
    f.step();
    f.step();
}

// Scenes loaded so far, a reload of the match included.
int match_loads(Match_Fixture& f) { return static_cast<int>(f.engine().scene_loads()); }

// A match to 3 games at 1-2 whose next game the opponent wins: lost 1-3, and the prompt up.
void lose_one_to_three(Match_Fixture& f) {
    f.use_countries(13, 15);
    f.use_extra_time(3, 1, 2);
    f.offer_videos();
    ASSERT_TRUE(f.load());
    ASSERT_EQ(f.controller().state().Total_Games, 3);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.play_point(false, i));
    ASSERT_TRUE(f.controller().state().IsGameOver);
    ASSERT_EQ(f.controller().state().Games_Player, 1);
    ASSERT_EQ(f.controller().state().Games_AI, 3);
    ASSERT_TRUE(f.run_until([&f] { return live(f, prompt); }, 20.0)) << "no extra-time prompt";
    f.step();  // laid out, so it can be tapped
}

TEST(Extra_Time, AFinishedVideoRestartsA3GameMatchLost1To3AsA4GameMatchAt1To3) {
    Match_Fixture f;
    configure(f);
    ASSERT_NO_FATAL_FAILURE(lose_one_to_three(f));
    EXPECT_FALSE(live(f, "Canvas_WinLose")) << "the prompt comes instead of the lose screen";
    ASSERT_NO_FATAL_FAILURE(tap(f, watch_button));
    EXPECT_FALSE(live(f, prompt));
    ASSERT_TRUE(live(f, "Rewarded_Video"));
    f.run_for(8.1);
    ASSERT_NO_FATAL_FAILURE(tap(f, "Rewarded_Video/Button_Close"));
    EXPECT_FALSE(live(f, "Rewarded_Video"));
    ASSERT_TRUE(live(f, confirmation));

    const int loads = match_loads(f);
    ASSERT_NO_FATAL_FAILURE(tap(f, std::string(confirmation) + "/Card/Button_OK"));
    Prefs& prefs = f.prefs();
    EXPECT_EQ(prefs.read_int("Total_Games", -1), 4);
    EXPECT_EQ(prefs.read_int("Game_Player", -1), 1);
    EXPECT_EQ(prefs.read_int("Game_AI", -1), 3);
    ASSERT_TRUE(f.run_until([&] { return match_loads(f) > loads; }, 2.0)) << "the match was not reloaded";
    f.step();

    // The reloaded match: to 4 games, from 1-3, the flag taken, the offer possible again.
    Match_Controller& gm = f.controller();
    EXPECT_EQ(gm.state().Total_Games, 4);
    EXPECT_EQ(gm.state().Games_Player, 1);
    EXPECT_EQ(gm.state().Games_AI, 3);
    EXPECT_FALSE(gm.state().IsGameOver);
    EXPECT_EQ(prefs.read_int("IsExtraTime", -1), 0);
    EXPECT_EQ(prefs.read_int("IsVideoAsked", -1), 0);
    EXPECT_FALSE(live(f, prompt));
    EXPECT_FALSE(live(f, confirmation));
    // And play goes on toward the next serve.
    ASSERT_TRUE(f.run_until(
        [&f] {
            const Game_State s = f.controller().state().GameStatus;
            return s == Game_State::Service_Player || s == Game_State::Service_AI;
        },
        15.0));
    EXPECT_EQ(f.controller().state().Games_Player, 1);
    EXPECT_EQ(f.controller().state().Games_AI, 3);
}

TEST(Extra_Time, DecliningSkippingOrAFailedVideoLeadToTheLoseScreenWithoutExtraTime) {
    enum class Way { Decline, Skip, Fail };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {{"declined", Way::Decline}, {"skipped", Way::Skip}, {"failed", Way::Fail}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match_Fixture f;
        configure(f);
        if (c.way == Way::Fail) f.engine().settings().set("video.failure_rate", "1");
        ASSERT_NO_FATAL_FAILURE(lose_one_to_three(f));
        if (c.way == Way::Decline) {
            ASSERT_NO_FATAL_FAILURE(tap(f, std::string(prompt) + "/Card/Button_Decline"));
        } else {
            ASSERT_NO_FATAL_FAILURE(tap(f, watch_button));
            if (c.way == Way::Skip) {
                ASSERT_TRUE(live(f, "Rewarded_Video"));
                f.run_for(3.1);
                ASSERT_NO_FATAL_FAILURE(tap(f, "Rewarded_Video/Button_Skip"));
            }
        }
        EXPECT_FALSE(live(f, prompt));
        EXPECT_FALSE(live(f, "Rewarded_Video"));
        ASSERT_TRUE(f.run_until([&f] { return live(f, "Canvas_WinLose"); }, 3.0)) << "no lose screen";
        EXPECT_FALSE(live(f, confirmation));
        f.run_for(2.0);
        EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), 0);
        EXPECT_EQ(f.prefs().read_int("Total_Games", -1), 3);
        EXPECT_EQ(match_loads(f), 1);
    }
}

TEST(Extra_Time, AcceptingWhileNoVideoIsReadyLeavesThePromptUp) {
    Match_Fixture f;
    configure(f);
    ASSERT_NO_FATAL_FAILURE(lose_one_to_three(f));
    f.engine().settings().set("video.ready_delay", "-1");
    ASSERT_NO_FATAL_FAILURE(tap(f, watch_button));
    EXPECT_TRUE(live(f, prompt));
    EXPECT_FALSE(live(f, "Rewarded_Video"));
    EXPECT_FALSE(f.engine().rewarded_video().showing());
    f.run_for(2.0);
    EXPECT_TRUE(live(f, prompt));
    EXPECT_FALSE(live(f, "Canvas_WinLose"));
}

}  // namespace
}  // namespace deuce
