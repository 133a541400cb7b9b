// After a fault and after a double fault the player serves again as at any serve: the prompt that
// teaches the serve comes back once the finger rests, and the opponent's racket stands where the
// set-up put it for the whole of the repeated serve. The real match scene, stepped frame by frame.
#include <gtest/gtest.h>

#include "frontend/serve_prompt.h"
#include "match/match_controller.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

Serve_Prompt& prompt(Match_Fixture& f) { return *f.object("UI/InGame_UI/Serve_Help").get<Serve_Prompt>(); }

float opponent_x(Match_Fixture& f) { return f.object("Court/Rackets/Racket_AI").position().x; }

// Waits out the prompt's delay for a resting finger and watches the opponent's racket meanwhile.
void expect_a_serve_like_any_other(Match_Fixture& f, double prompt_delay, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(f.controller().state().GameStatus, Game_State::Service_Player);
    const float x = opponent_x(f);
    EXPECT_NEAR(x, f.object("Markers/Racket_Pos_AI_Right").position().x, 1e-4) << "placed for the right serve";
    f.run_for(prompt_delay + 0.5);
    EXPECT_TRUE(prompt(f).showing()) << "no serve prompt after " << prompt_delay + 0.5 << " s";
    EXPECT_NEAR(opponent_x(f), x, 1e-3) << "the opponent's racket moved during the serve";
}

TEST(Serve_After_Fault, ThePromptComesBackAndTheOpponentStandsStill) {
    struct Case {
        bool learned;  // the player has struck a serve before
        double prompt_delay;
    };
    for (const Case c : {Case{false, 0.8}, Case{true, 4.0}}) {
        SCOPED_TRACE(c.learned ? "a player who has served before" : "a new player");
        Match_Fixture f;
        f.prefs().write_int("Serve_Learned", c.learned ? 1 : 0);
        ASSERT_TRUE(f.load_with_server(Service_Player::Player));
        ASSERT_TRUE(f.wait_for_serve());
        expect_a_serve_like_any_other(f, c.prompt_delay, "the first serve");

        // A fault: the same serve again, from the right, 3 s later. Struck once, the serve counts as
        // learned, so from here on the prompt waits for a finger idle for Idle_Delay.
        const double idle_delay = prompt(f).Idle_Delay;
        ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Left"));
        ASSERT_TRUE(f.logged("fault on the player's serve"));
        EXPECT_FALSE(prompt(f).showing());
        ASSERT_TRUE(f.wait_for_serve());
        ASSERT_EQ(f.controller().state().serviceSide_Player, Service_Side::Right);
        expect_a_serve_like_any_other(f, idle_delay, "the second serve");

        // A double fault: the receiver's point, and the serve again from the right 3.5 s later.
        ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Left"));
        ASSERT_EQ(f.controller().state().Score_AI, Score_Value::Score_15);
        ASSERT_TRUE(f.wait_for_serve());
        ASSERT_EQ(f.controller().state().serviceSide_Player, Service_Side::Right);
        expect_a_serve_like_any_other(f, idle_delay, "the serve after the double fault");

        // Struck and returned, the point goes on as any other.
        f.strike(Last_Hit::Player);
        f.step();
        EXPECT_EQ(f.controller().state().GameStatus, Game_State::Playing);
        EXPECT_FALSE(prompt(f).showing());
    }
}

}  // namespace
}  // namespace deuce
