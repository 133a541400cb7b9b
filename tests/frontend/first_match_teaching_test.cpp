// The first match teaches before it plays: no serve, by either side, while the opening card or the
// hint covers the court, and on the player's serve a prompt that shows the sweep into the ball until
// the player has served once, and again whenever the player waits. No point is lost meanwhile.
#include <gtest/gtest.h>

#include "frontend/serve_prompt.h"
#include "match/game_manager.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr const char* hint_path = "UI/InGame_UI/First_Hint";
constexpr const char* card_path = "UI/Startup_Card/Card";
constexpr const char* prompt_path = "UI/InGame_UI/Serve_Help";

bool showing(Match_Fixture& f, const char* path) {
    const Object* o = f.engine().scene().find_path(path);
    return o && o->active();
}

bool nothing_played(Match_Fixture& f) {
    const Game_Manager& gm = f.gm();
    return gm.state().Score_Player == Score_Value::Score_0 && gm.state().Score_AI == Score_Value::Score_0 &&
           gm.state().Games_Player == 0 && gm.state().Games_AI == 0 && gm.state().lastHit == Last_Hit::None;
}

// A finger's tap on the middle of a control: down in one frame, up in the next.
void tap(Match_Fixture& f, const char* path) {
    const Widget* w = f.object(path).get<Widget>();
    ASSERT_TRUE(w);
    const Vec2 at = w->screen_rect().center();
    f.engine().input().inject_pointer(Pointer_Event_Kind::Down, at);
    f.step();
    f.engine().input().inject_pointer(Pointer_Event_Kind::Up, at);
    f.step();
}

Serve_Prompt& prompt(Match_Fixture& f) { return *f.object(prompt_path).get<Serve_Prompt>(); }

TEST(First_Match_Teaching, NoServeWhileTheCardOrTheHintCoversTheCourt) {
    for (Service_Player first : {Service_Player::AI, Service_Player::Player}) {
        SCOPED_TRACE(first == Service_Player::AI ? "the opponent serves first" : "the player serves first");
        Match_Fixture f;
        f.prefs().write_int("Hint_Seen", 0);  // a fresh save
        ASSERT_TRUE(f.load_with_server(first));
        bool card_seen = false;
        // The intro, frame by frame: the card comes and goes without a serve.
        ASSERT_TRUE(f.run_until(
            [&] {
                const bool card = showing(f, card_path);
                card_seen = card_seen || card;
                if (card) {
                    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Intro) << "a serve under the card at " << f.now();
                }
                return showing(f, hint_path);
            },
            15.0));
        EXPECT_TRUE(card_seen);
        // The hint left up for 10 s: nothing is served and no point is played.
        f.run_for(10.0);
        EXPECT_TRUE(showing(f, hint_path));
        EXPECT_EQ(f.gm().state().GameStatus, Game_State::Intro);
        EXPECT_EQ(f.voice_calls.count("Play_Service_Sound"), 0);
        EXPECT_FALSE(f.ball().active());
        EXPECT_FALSE(f.gm().BC_AI->live());
        EXPECT_TRUE(nothing_played(f));
        // PLAY: the serve comes half a second later, the opponent's strike 4 s after that.
        tap(f, "UI/InGame_UI/First_Hint/Button_Hint_OK");
        EXPECT_FALSE(showing(f, hint_path));
        EXPECT_EQ(f.prefs().read_int("Hint_Seen", 0), 1);
        ASSERT_TRUE(f.wait_for_serve(1.0));
        EXPECT_EQ(f.server(), first == Service_Player::AI ? Last_Hit::AI : Last_Hit::Player);
    }
}

TEST(First_Match_Teaching, AnUntouchedServeIsPromptedAndLosesNothing) {
    Match_Fixture f;  // the hint was seen; the serve never struck
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    ASSERT_TRUE(f.wait_for_serve());
    EXPECT_FALSE(prompt(f).learned());
    f.run_for(1.0);
    EXPECT_TRUE(prompt(f).showing());
    // The hand swipes: within a bounce or two it is somewhere else.
    const Widget& hand = *f.object("UI/InGame_UI/Serve_Help/Prompt/Hand").get<Widget>();
    const Vec2 rest = hand.anchored_position;
    EXPECT_TRUE(f.run_until([&] { return glm::length(hand.anchored_position - rest) > 50.0f; }, 2.0));
    f.run_for(19.0);
    EXPECT_TRUE(prompt(f).showing());
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Service_Player);
    EXPECT_TRUE(nothing_played(f));
    EXPECT_EQ(f.banner_calls.count("Show_Notification"), 0) << "no fault and no point";
}

TEST(First_Match_Teaching, OnceServedThePromptWaitsForAnIdleFingerAndStaysWhileItFollows) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    ASSERT_TRUE(f.wait_for_serve());
    f.run_for(1.0);
    ASSERT_TRUE(prompt(f).showing());
    f.strike(Last_Hit::Player);  // the serve struck
    f.step();
    EXPECT_FALSE(prompt(f).showing());
    EXPECT_TRUE(prompt(f).learned());
    EXPECT_EQ(f.prefs().read_int("Serve_Learned", 0), 1);

    // A later match on the same save: nothing for the first seconds of a serve, then the prompt.
    Match_Fixture g;
    g.prefs().write_int("Serve_Learned", 1);
    ASSERT_TRUE(g.load_with_server(Service_Player::Player));
    ASSERT_TRUE(g.wait_for_serve());
    g.run_for(3.0);
    EXPECT_FALSE(prompt(g).showing());
    g.run_for(1.5);
    EXPECT_TRUE(prompt(g).showing());
    // A finger that goes down and moves to follow the hand keeps it up; the serve takes it away.
    Input& input = g.engine().input();
    input.inject_pointer(Pointer_Event_Kind::Down, Vec2(40.0f, 40.0f));
    g.step();
    input.inject_pointer(Pointer_Event_Kind::Move, Vec2(60.0f, 40.0f));
    g.run_for(1.0);
    EXPECT_TRUE(prompt(g).showing());
    EXPECT_TRUE(nothing_played(g));
    g.strike(Last_Hit::Player);
    g.step();
    EXPECT_FALSE(prompt(g).showing());
}

}  // namespace
}  // namespace deuce
