// The opponent: its speed and the cut of its aim range follow the match settings; its racket chases the ball after
// the player's shots, drifts back to the centre otherwise and stands still while a serve is pending.
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "match/match_controller.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "rally/ai_movement.h"
#include "rally/ai_trigger.h"
#include "support/engine_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

// Tournament rows follow two straight lines in the rung: speed 3.5 + 0.09 * rung and easiness 10 -
// 0.5 * rung. Rung 4 gives 3.86 and 8.0. Neither is clamped, so rung 21 goes on to 5.39 and -0.5.
TEST(Opponent_Strength, SpeedAndAimCutFollowTheMatchSettings) {
    struct Case {
        const char* what;
        int match_type;  // -1: not stored
        int difficulty;  // -1: not stored
        int rung;        // -1: not stored
        float move_speed;
        float easiness;
    };
    const Case cases[] = {
        {"nothing stored: a hard single match", -1, -1, -1, 5.3f, 0.5f},
        {"rookie", 0, 0, -1, 3.5f, 9.0f},
        {"experienced", 0, 1, -1, 4.25f, 5.0f},
        {"professional", 0, 2, -1, 5.3f, 0.5f},
        {"an unknown difficulty plays hard", 0, 7, -1, 5.3f, 0.5f},
        {"a single match ignores the rung", 0, 0, 19, 3.5f, 9.0f},
        {"tournament rung 0", 1, 2, 0, 3.5f, 10.0f},
        {"tournament rung 19", 1, 0, 19, 5.21f, 0.5f},
        {"tournament with no rung stored", 1, -1, -1, 3.5f, 10.0f},
        {"past the ladder: rung 20", 1, -1, 20, 5.3f, 0.0f},
        {"past the ladder: rung 21 widens the range", 1, -1, 21, 5.39f, -0.5f},
        {"any other match type is a tournament", 3, 0, 4, 3.86f, 8.0f},
    };
    for (const Case& c : cases) {
        // A new engine for each row: the -1 rows need their keys absent, and a shared one would
        // carry over what an earlier row wrote.
        Test_Engine engine;
        register_game_components(engine.registry());
        Prefs& prefs = engine.engine().prefs();
        // The settings go in before the scene loads and takes its first step; speed and easiness
        // are read only after that.
        if (c.match_type >= 0) prefs.write_int("Match_Type", c.match_type);
        if (c.difficulty >= 0) prefs.write_int("Match_Difficulty", c.difficulty);
        if (c.rung >= 0) prefs.write_int("Country_AI_Tournament", c.rung);
        ASSERT_TRUE(engine.load("rally_court.xml"));
        engine.step();
        EXPECT_NEAR(engine.find<AI_Movement>("Main Camera")->Move_Speed, c.move_speed, 1e-4f) << c.what;
        EXPECT_NEAR(engine.find<AI_Trigger>("Strike_AI")->Shots_Easiness, c.easiness, 1e-4f) << c.what;
    }
}

// Each test rigs the last hit and game state on the loaded match, places racket and ball, then
// steps frames and reads the racket back.
class Opponent_Movement : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_components(engine.registry());
        engine.engine().prefs().write_int("Match_Type", 0);
        // chase_step and drift_step are worked out from this speed, so a change of difficulty here
        // must change them too.
        engine.engine().prefs().write_int("Match_Difficulty", 0);  // 3.5 m/s
        ASSERT_TRUE(engine.load("rally_court.xml"));
        gm = engine.find<Match_Controller>("Main Camera");
        racket = engine.scene().find("Racket_AI");
        ball = engine.scene().find("Ball");
        engine.step();
    }
    float x() const { return racket->position().x; }
    // Sets height and depth as well, so every placement starts from the same line at z 11.
    void set_x(float v) { racket->set_position(Vec3(v, 1.0f, 11.0f)); }
    Test_Engine engine;
    Match_Controller* gm = nullptr;
    Object* racket = nullptr;
    Object* ball = nullptr;
};

// Distance covered in one 1/60 s frame: about 0.0583 m chasing and 0.0204 m drifting.
const float chase_step = 3.5f / 60.0f;
const float drift_step = 0.35f * 3.5f / 60.0f;

TEST_F(Opponent_Movement, StartsAtHomeFacingTheNet) {
    EXPECT_NEAR(racket->position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(racket->position().z, 11.0f, 1e-4f);
    EXPECT_NEAR(racket->euler().y, 90.0f, 1e-3f);
}

TEST_F(Opponent_Movement, ChasesTheBallAfterThePlayersShotWithoutPassingIt) {
    rig(*gm).lastHit = Last_Hit::Player;
    rig(*gm).GameStatus = Game_State::Playing;
    set_x(0.0f);
    ball->set_position(Vec3(3.0f, 2.0f, 4.0f));
    engine.step();
    EXPECT_NEAR(x(), chase_step, 1e-5f);
    // Three metres take 52 chase steps, the last one cut short, so 121 frames are ample and the
    // racket must land on the ball's x exactly.
    engine.step(120);
    EXPECT_FLOAT_EQ(x(), 3.0f);
    // Ball exactly above the racket: it stays.
    engine.step();
    EXPECT_FLOAT_EQ(x(), 3.0f);
    // Height and depth are never touched.
    EXPECT_NEAR(racket->position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(racket->position().z, 11.0f, 1e-5f);
}

TEST_F(Opponent_Movement, DriftsToTheCentreAtAThirdOfItsSpeedOtherwise) {
    struct Case {
        Last_Hit last;
        Game_State state;
    };
    // Service_AI appears here with AI as the last hit; with None the same state means the serve is
    // still pending and the racket stands.
    const Case cases[] = {
        {Last_Hit::AI, Game_State::Playing},     // right after its own shot
        {Last_Hit::AI, Game_State::Service_AI},  // its serve, once struck
        {Last_Hit::None, Game_State::Scored},    // between points
        {Last_Hit::None, Game_State::Intro},     // before the first serve
        {Last_Hit::None, Game_State::Playing},
    };
    for (const Case& c : cases) {
        rig(*gm).lastHit = c.last;
        rig(*gm).GameStatus = c.state;
        set_x(-2.0f);
        ball->set_position(Vec3(-2.0f, 1.0f, 10.0f));  // even with the ball right there
        engine.step();
        EXPECT_NEAR(x(), -2.0f + drift_step, 1e-5f) << static_cast<int>(c.state);
    }
    // Runs on in the last row's state: 2.5 m at the drift step is about 123 frames.
    engine.step(600);
    EXPECT_FLOAT_EQ(x(), 0.5f);
}

TEST_F(Opponent_Movement, StandsStillWhileAServeIsPending) {
    // Ball and centre are both away from x -1.5, so a chase or a drift would show; 30 drift steps
    // alone would cover 0.6 m.
    ball->set_position(Vec3(3.0f, 1.0f, 10.0f));
    for (const Game_State state : {Game_State::Service_Player, Game_State::Service_AI}) {
        rig(*gm).lastHit = Last_Hit::None;
        rig(*gm).GameStatus = state;
        set_x(-1.5f);
        engine.step(30);
        EXPECT_FLOAT_EQ(x(), -1.5f) << static_cast<int>(state);
    }
}

TEST_F(Opponent_Movement, TiltsTowardTheCentreLine) {
    rig(*gm).lastHit = Last_Hit::None;
    rig(*gm).GameStatus = Game_State::Service_AI;  // standing still
    // The target is Angle times the centre's x minus the racket's: 2 * (0.5 + 2.5) = 6. One frame
    // turns 0.5 degrees, so 12 frames reach it.
    set_x(-2.5f);
    // Angle 2, three metres left of the centre: +6 degrees, at 30 degrees a second.
    engine.step();
    EXPECT_NEAR(racket->euler().x, 0.5f, 1e-3f);
    engine.step(30);
    EXPECT_NEAR(racket->euler().x, 6.0f, 1e-3f);
    EXPECT_NEAR(racket->euler().y, 90.0f, 1e-3f);
    set_x(3.5f);
    // From +6 to -6 is 12 degrees, or 24 frames. delta_angle makes the reading signed, so 354
    // counts as -6.
    engine.step(60);
    EXPECT_NEAR(delta_angle(0.0f, racket->euler().x), -6.0f, 1e-3f);
}

TEST_F(Opponent_Movement, StandsWhileDisabled) {
    rig(*gm).lastHit = Last_Hit::Player;
    ball->set_position(Vec3(3.0f, 1.0f, 10.0f));
    engine.find<AI_Movement>("Main Camera")->set_enabled(false);
    set_x(0.0f);
    // Ten chase steps would have moved it about 0.58 m toward the ball.
    engine.step(10);
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

}  // namespace
}  // namespace deuce
