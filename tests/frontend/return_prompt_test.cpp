// The return is taught once: when the opponent serves first, the first match's card says how to
// return instead of how to serve, and the first time the opponent serves a line over the court says
// what to do until the player's racket meets the ball. The real match scene, stepped frame by frame.
#include "frontend/return_prompt.h"

#include <gtest/gtest.h>

#include "match/match_controller.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr const char* prompt_path = "UI/InGame_UI/Return_Help";
constexpr const char* hint_path = "UI/InGame_UI/First_Hint";

Return_Prompt& prompt(Match_Fixture& f) { return *f.object(prompt_path).get<Return_Prompt>(); }
bool active(Match_Fixture& f, const char* path) { return f.object(path).active(); }

TEST(Return_Prompt, TheCardSaysHowToReturnWhenTheOpponentServesFirst) {
    for (Service_Player first : {Service_Player::AI, Service_Player::Player}) {
        const bool returning = first == Service_Player::AI;
        SCOPED_TRACE(returning ? "the opponent serves first" : "the player serves first");
        Match_Fixture f;
        f.prefs().write_int("Hint_Seen", 0);  // a fresh save
        ASSERT_TRUE(f.load_with_server(first));
        ASSERT_TRUE(f.run_until([&] { return active(f, hint_path); }, 15.0));
        EXPECT_EQ(active(f, "UI/InGame_UI/First_Hint/Row_Return"), returning);
        EXPECT_EQ(active(f, "UI/InGame_UI/First_Hint/Row_Serve"), !returning);
    }
}

TEST(Return_Prompt, ShowsOnceAtTheOpponentsFirstServeUntilThePlayerMeetsTheBall) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::AI));
    EXPECT_FALSE(prompt(f).showing());
    ASSERT_TRUE(f.wait_for_serve());
    EXPECT_TRUE(prompt(f).showing());
    EXPECT_EQ(f.prefs().read_int("Return_Hint_Seen", 0), 1);
    // The opponent's serve comes over: still up, until the player's racket meets the ball.
    f.strike(Last_Hit::AI);
    f.step();
    EXPECT_TRUE(prompt(f).showing());
    f.strike(Last_Hit::Player);
    f.step();
    EXPECT_FALSE(prompt(f).showing());

    // Its next serves, and a later match on the same save: no line.
    const Point_Volume_Case& c = point_case(true, 0);
    ASSERT_TRUE(f.throw_for_point(c.ball));
    ASSERT_TRUE(f.wait_for_serve());
    EXPECT_EQ(f.controller().state().GameStatus, Game_State::Service_AI);
    EXPECT_FALSE(prompt(f).showing());
    Match_Fixture g;
    g.prefs().write_int("Return_Hint_Seen", 1);
    ASSERT_TRUE(g.load_with_server(Service_Player::AI));
    ASSERT_TRUE(g.wait_for_serve());
    EXPECT_FALSE(prompt(g).showing());
}

TEST(Return_Prompt, GoesWithAPointTheReturnNeverCameTo) {
    Match_Fixture f;
    ASSERT_TRUE(f.load_with_server(Service_Player::AI));
    ASSERT_TRUE(f.wait_for_serve());
    ASSERT_TRUE(prompt(f).showing());
    f.strike(Last_Hit::AI);
    f.step();
    // The serve goes by the player's racket: the opponent's point.
    ASSERT_TRUE(f.throw_for_point(point_case(false, 0).ball));
    EXPECT_FALSE(prompt(f).showing());
}

}  // namespace
}  // namespace deuce
