// The strike volumes: a ball entering one is held still for 0.01 s and launched with a fixed impulse along the
// direction object; the volume is off for a second after, and stays off if the point has ended. The player's yaw
// comes from the flick, the opponent's from a random pick between its aim nodes, narrowed by Shots_Easiness except on
// its own serve.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_components.h"
#include "match/match_controller.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "rally/ai_trigger.h"
#include "rally/input_script.h"
#include "rally/racket_hit_animation.h"
#include "rally/racket_trigger.h"
#include "support/engine_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

class Strikes : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_components(engine.registry());
        Prefs& prefs = engine.engine().prefs();
        prefs.write_int("Match_Type", 0);
        prefs.write_int("Match_Difficulty", 0);  // Shots_Easiness 9
        ASSERT_TRUE(engine.load("rally_court.xml"));
        gm = engine.find<Match_Controller>("Main Camera");
        is = engine.find<Input_Script>("Main Camera");
        player = engine.find<Racket_Trigger>("Strike_Player");
        ai = engine.find<AI_Trigger>("Strike_AI");
        player_volume = engine.find<Box_Collider>("Strike_Player");
        ai_volume = engine.find<Box_Collider>("Strike_AI");
        ball = engine.find<Rigid_Body>("Ball");
        ball_object = engine.scene().find("Ball");
        engine.step();
        rig(*gm).GameStatus = Game_State::Service_Player;
        rig(*gm).lastHit = Last_Hit::None;
    }
    // A ball on its way, as a strike finds it.
    void ball_in_flight(const Vec3& velocity) {
        ball->set_kinematic(false);
        engine.step();
        ball->set_velocity(velocity);
    }
    Test_Engine engine;
    Match_Controller* gm = nullptr;
    Input_Script* is = nullptr;
    Racket_Trigger* player = nullptr;
    AI_Trigger* ai = nullptr;
    Box_Collider* player_volume = nullptr;
    Box_Collider* ai_volume = nullptr;
    Rigid_Body* ball = nullptr;
    Object* ball_object = nullptr;
};

const float ball_mass = 0.057f;

TEST_F(Strikes, PlayerStrikeHoldsTheBallThenLaunchesItAlongTheFlickedDirection) {
    ball_in_flight(Vec3(0.0f, -2.0f, -15.0f));
    is->Horizontal_Distance = 5.0f;  // a strong flick to the right
    is->IsHorizontal = true;
    player->on_trigger_enter(*ball_object);
    EXPECT_EQ(gm->state().lastHit, Last_Hit::Player);
    EXPECT_EQ(gm->state().GameStatus, Game_State::Playing);
    EXPECT_TRUE(ball->kinematic);
    EXPECT_FALSE(player_volume->enabled());
    EXPECT_TRUE(engine.find<Racket_Hit_Animation>("Strike_Player")->enabled());
    EXPECT_FALSE(is->IsHorizontal);
    EXPECT_EQ(is->Horizontal_Distance, 0.0f);
    EXPECT_NEAR(engine.scene().find("Player_Direction")->euler().y, 21.0f, 1e-3f);
    // The launch is due 0.01 s later, within the next frame; nothing of the incoming flight survives.
    engine.step();
    EXPECT_FALSE(ball->kinematic);
    const Vec3 forward = engine.scene().find("Player_Power")->forward();
    const Vec3 v = ball->velocity();
    EXPECT_NEAR(v.x, 1.14f / ball_mass * forward.x, 1e-3f);
    EXPECT_NEAR(v.y, 1.14f / ball_mass * forward.y, 1e-3f);
    EXPECT_NEAR(v.z, 1.14f / ball_mass * forward.z, 1e-3f);
    EXPECT_GT(v.y, 0.0f);  // a negative pitch launches upward
}

TEST_F(Strikes, FlickGoesLiveAgainHalfASecondAfterThePlayersStrike) {
    player->on_trigger_enter(*ball_object);
    engine.step(29);
    EXPECT_FALSE(is->IsHorizontal);
    engine.step(1);
    EXPECT_TRUE(is->IsHorizontal);
}

TEST_F(Strikes, OnlyTheBallStrikes) {
    player->on_trigger_enter(*engine.scene().find("Center"));
    ai->on_trigger_enter(*engine.scene().find("Center"));
    EXPECT_EQ(gm->state().lastHit, Last_Hit::None);
    EXPECT_TRUE(player_volume->enabled());
    EXPECT_TRUE(ai_volume->enabled());
    EXPECT_TRUE(ball->kinematic);  // untouched: still as the scene left it
}

TEST_F(Strikes, VolumeComesBackAfterOneSecondOnlyWhileThePointGoesOn) {
    struct Case {
        bool point_ends;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        player_volume->set_enabled(true);
        ai_volume->set_enabled(true);
        player->on_trigger_enter(*ball_object);
        ai->on_trigger_enter(*ball_object);
        engine.step();  // launched
        engine.step(58);
        EXPECT_FALSE(player_volume->enabled());
        EXPECT_FALSE(ai_volume->enabled());
        if (c.point_ends) rig(*gm).GameStatus = Game_State::Scored;
        engine.step(2);  // a second after the launch
        EXPECT_EQ(player_volume->enabled(), !c.point_ends);
        EXPECT_EQ(ai_volume->enabled(), !c.point_ends);
        rig(*gm).GameStatus = Game_State::Playing;
    }
}

TEST_F(Strikes, OpponentStrikeHoldsAndLaunchesLikeThePlayers) {
    ball_in_flight(Vec3(0.0f, 0.0f, 15.0f));
    rig(*gm).GameStatus = Game_State::Playing;
    ai->on_trigger_enter(*ball_object);
    EXPECT_EQ(gm->state().lastHit, Last_Hit::AI);
    EXPECT_EQ(gm->state().GameStatus, Game_State::Playing);
    EXPECT_TRUE(ball->kinematic);
    EXPECT_FALSE(ai_volume->enabled());
    Object* direction = engine.scene().find("AI_Direction");
    EXPECT_NEAR(direction->euler().y, ai->current_angle(), 1e-3f);
    EXPECT_NEAR(direction->euler().x, 352.0f, 1e-3f);  // its pitch is kept
    engine.step();
    const Vec3 v = ball->velocity();
    EXPECT_NEAR(glm::length(v), 1.14f / ball_mass, 1e-2f);
    EXPECT_LT(v.z, 0.0f);
}

TEST_F(Strikes, OpponentAimsWithinItsNodesNarrowedExceptOnItsServe) {
    struct Case {
        const char* what;
        Game_State state;
        float easiness;  // as set after start
        float lo, hi;
    };
    const Case cases[] = {
        {"rally, rookie cut", Game_State::Playing, 9.0f, 174.0f, 186.0f},
        {"its own serve uses the whole range", Game_State::Service_AI, 9.0f, 165.0f, 195.0f},
        {"the player's serve is cut", Game_State::Service_Player, 9.0f, 174.0f, 186.0f},
        {"crossed bounds", Game_State::Playing, 20.0f, 175.0f, 185.0f},
        {"a negative cut widens the range", Game_State::Playing, -0.5f, 164.5f, 195.5f},
    };
    for (const Case& c : cases) {
        ai->Shots_Easiness = c.easiness;
        float lo = 1000.0f;
        float hi = -1000.0f;
        for (int i = 0; i < 400; ++i) {
            rig(*gm).GameStatus = c.state;  // read before the strike turns it to Playing
            ai->on_trigger_enter(*ball_object);
            lo = std::min(lo, ai->current_angle());
            hi = std::max(hi, ai->current_angle());
        }
        EXPECT_GE(lo, c.lo - 1e-3f) << c.what;
        EXPECT_LE(hi, c.hi + 1e-3f) << c.what;
        // Spread over the whole range, not stuck at one end.
        EXPECT_LT(lo, c.lo + 0.5f) << c.what;
        EXPECT_GT(hi, c.hi - 0.5f) << c.what;
    }
}

TEST_F(Strikes, ABallFlyingIntoTheVolumeIsStruck) {
    // The player's racket at home: (1, 1, -10); the ball comes from the far side.
    ball_object->set_position(Vec3(1.0f, 1.0f, -5.0f));
    ball_in_flight(Vec3(0.0f, 0.0f, -20.0f));
    rig(*gm).GameStatus = Game_State::Playing;
    for (int i = 0; i < 30 && gm->state().lastHit != Last_Hit::Player; ++i) engine.step();
    EXPECT_EQ(gm->state().lastHit, Last_Hit::Player);
    engine.step(2);
    EXPECT_GT(ball->velocity().z, 0.0f);  // sent back
}

TEST_F(Strikes, AVolumeThatIsOffLetsTheBallThroughAndStrikesWhenSwitchedOnAroundIt) {
    player_volume->set_enabled(false);
    ball_object->set_position(Vec3(1.0f, 1.0f, -8.0f));
    ball_in_flight(Vec3(0.0f, 0.0f, -4.0f));
    engine.step(60);  // through the volume at z -10 and on
    EXPECT_LT(ball_object->position().z, -11.0f);
    EXPECT_EQ(gm->state().lastHit, Last_Hit::None);
    ball->set_kinematic(true);
    ball_object->set_position(Vec3(1.0f, 1.0f, -10.0f));
    engine.step(3);
    EXPECT_EQ(gm->state().lastHit, Last_Hit::None);
    player_volume->set_enabled(true);
    engine.step(3);
    EXPECT_EQ(gm->state().lastHit, Last_Hit::Player);
}

}  // namespace
}  // namespace deuce
