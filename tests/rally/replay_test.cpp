// The replay: a ring of Max_Frames samples taken every 1/Frame_Rate s while recording, played back from the slot
// after the next one to be written, one step per sample, easing toward each at a capped speed; a skip ends it at the
// next step. The ring is allocated once.
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "match/match_controller.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/trail.h"
#include "rally/ai_movement.h"
#include "rally/input_script.h"
#include "rally/replay_system.h"
#include "support/alloc_count.h"
#include "support/engine_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        register_game_components(engine.registry());
        ASSERT_TRUE(engine.load("rally_court.xml"));
        rs = engine.find<Replay_System>("Main Camera");
        gm = engine.find<Match_Controller>("Main Camera");
        is = engine.find<Input_Script>("Main Camera");
        am = engine.find<AI_Movement>("Main Camera");
        ball = engine.scene().find("Ball");
        player = engine.scene().find("Racket_Player");
        opponent = engine.scene().find("Racket_AI");
        engine.step();
        // Both rackets stand: the serve is pending and nobody touches the screen.
        rig(*gm).GameStatus = Game_State::Service_AI;
        rig(*gm).lastHit = Last_Hit::None;
    }
    // The ball's x tells the samples apart.
    void put_ball(float x) { ball->set_position(Vec3(x, 1.0f, 0.0f)); }
    float slot_ball_x(int slot) const {
        float s[8];
        rs->sample(slot, s);
        return s[0];
    }
    // Records n samples, moving the ball to x = 1, 2, 3 ... before each.
    void record(int n) {
        put_ball(1.0f);
        rs->Start_Recording_Replay();
        for (int i = 2; i <= n; ++i) {
            put_ball(static_cast<float>(i));
            engine.step(6);  // 0.1 s: the next sample falls due
        }
    }
    Test_Engine engine;
    Replay_System* rs = nullptr;
    Match_Controller* gm = nullptr;
    Input_Script* is = nullptr;
    AI_Movement* am = nullptr;
    Object* ball = nullptr;
    Object* player = nullptr;
    Object* opponent = nullptr;
};

TEST_F(Replay, RingIsAllocatedOnceAtStartAndFilledWithZeros) {
    EXPECT_EQ(rs->replayStatus, Replay_Status::NotActive);
    EXPECT_EQ(rs->ring_capacity(), 5);
    EXPECT_NEAR(rs->frame_delay(), 0.1f, 1e-6f);
    for (int k = 0; k < 5; ++k) {
        float s[8];
        rs->sample(k, s);
        for (float v : s) EXPECT_EQ(v, 0.0f);
    }
    EXPECT_FALSE(engine.scene().find("Panel_Replay")->active_self());
}

TEST_F(Replay, SamplesEveryFrameDelayAndWrapsAround) {
    player->set_position(Vec3(2.0f, 1.0f, -9.0f));
    player->set_euler(Vec3(7.0f, 270.0f, 0.0f));
    opponent->set_position(Vec3(-1.0f, 1.0f, 11.0f));
    opponent->set_euler(Vec3(4.0f, 90.0f, 0.0f));
    put_ball(1.0f);
    rs->Start_Recording_Replay();
    EXPECT_EQ(rs->replayStatus, Replay_Status::Recording);
    EXPECT_EQ(rs->last_index(), 1);  // the first sample is taken at once
    float s[8];
    rs->sample(0, s);
    const float want[8] = {1.0f, 1.0f, 0.0f, 2.0f, -9.0f, 7.0f, -1.0f, 4.0f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(s[i], want[i], 1e-3f) << "value " << i;
    for (int i = 2; i <= 7; ++i) {
        put_ball(static_cast<float>(i));
        engine.step(6);
    }
    // Seven samples in five slots: 6 and 7 overwrote slots 0 and 1.
    EXPECT_EQ(rs->last_index(), 2);
    const float ring[5] = {6.0f, 7.0f, 3.0f, 4.0f, 5.0f};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(slot_ball_x(k), ring[k]) << "slot " << k;
}

TEST_F(Replay, AStopTakesEffectAtTheNextSampleWhichIsStillStored) {
    record(3);
    rs->Stop_Recording_Replay();
    EXPECT_EQ(rs->replayStatus, Replay_Status::RecordingStopped);
    put_ball(9.0f);
    engine.step(6);
    EXPECT_EQ(rs->last_index(), 4);
    EXPECT_EQ(slot_ball_x(3), 9.0f);
    engine.step(60);
    EXPECT_EQ(rs->last_index(), 4);
}

TEST_F(Replay, PrepareStartsOneSlotAfterTheNextToBeWritten) {
    struct Case {
        int samples;  // taken since recording started
        int last_index;
        int start_slot;
    };
    const Case cases[] = {{1, 1, 2}, {3, 3, 4}, {4, 4, 0}, {5, 0, 1}, {7, 2, 3}};
    for (const Case& c : cases) {
        record(c.samples);
        ASSERT_EQ(rs->last_index(), c.last_index);
        rs->Prepare_Replay();
        EXPECT_EQ(rs->current_index(), c.start_slot) << c.samples << " samples";
        engine.step(12);  // the pending sample runs out: sampling has stopped
    }
}

TEST_F(Replay, PrepareFreezesPlayAndShowsTheOverlay) {
    record(4);  // Last_Index 4
    rs->Stop_Recording_Replay();
    rs->Prepare_Replay();  // before the due sample: starts at slot 0
    EXPECT_EQ(rs->replayStatus, Replay_Status::ReadyToPlay);
    EXPECT_EQ(rs->current_index(), 0);
    EXPECT_FALSE(is->enabled());
    EXPECT_TRUE(ball->get<Rigid_Body>()->kinematic);
    EXPECT_FALSE(ball->get<Trail>()->enabled());
    EXPECT_TRUE(engine.scene().find("Panel_Replay")->active_self());
    EXPECT_FALSE(engine.scene().find("InGame_UI")->active_self());
    // Held at slot 0's sample every frame, whatever moves them.
    put_ball(30.0f);
    player->set_position(Vec3(4.0f, 1.0f, -5.0f));
    engine.step();
    EXPECT_NEAR(ball->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(player->position().x, 1.0f, 1e-4f);  // home x of the player's racket
    EXPECT_NEAR(player->position().z, -10.0f, 1e-4f);
}

TEST_F(Replay, AShortFirstGameReplaysTheStartZerosFirst) {
    player->set_position(Vec3(2.0f, 1.0f, -9.0f));
    record(2);
    rs->Stop_Recording_Replay();
    engine.step(6);  // Last_Index 3; playback starts at slot 4, never written
    rs->Prepare_Replay();
    EXPECT_EQ(rs->current_index(), 4);
    engine.step();
    EXPECT_NEAR(ball->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(ball->position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(player->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(player->position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(player->position().y, 1.0f, 1e-5f);  // height is not recorded
    EXPECT_NEAR(opponent->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(opponent->position().z, 11.0f, 1e-5f);  // nor the opponent's depth
}

TEST_F(Replay, PlaysEveryStepAfterASecondThenHandsBack) {
    record(5);
    rs->Stop_Recording_Replay();
    engine.step(6);
    rs->Prepare_Replay();
    rs->Play_Replay();
    EXPECT_EQ(rs->replayStatus, Replay_Status::Playing);
    EXPECT_TRUE(ball->get<Trail>()->enabled());
    engine.step(59);
    EXPECT_EQ(rs->showing_frame(), 0);
    engine.step(1);  // 1 s: the first step
    EXPECT_EQ(rs->showing_frame(), 1);
    // While playing, the player's input and the opponent's movement are off.
    EXPECT_FALSE(is->enabled());
    EXPECT_FALSE(am->enabled());
    engine.step(6 * 3);
    EXPECT_EQ(rs->showing_frame(), 4);
    EXPECT_EQ(rs->replayStatus, Replay_Status::Playing);
    engine.step(6);  // the fifth step ends it
    EXPECT_EQ(rs->replayStatus, Replay_Status::Recording);
    EXPECT_EQ(rs->last_index(), 1);  // sampling restarted at slot 0
    EXPECT_FALSE(is->enabled());     // stays off until the next serve
    EXPECT_TRUE(am->enabled());
    EXPECT_FALSE(ball->get<Trail>()->enabled());
    EXPECT_TRUE(ball->get<Rigid_Body>()->kinematic);  // left held for the serve set-up
    EXPECT_FALSE(engine.scene().find("Panel_Replay")->active_self());
    EXPECT_TRUE(engine.scene().find("InGame_UI")->active_self());
    EXPECT_FALSE(rs->replaySkipped);
}

TEST_F(Replay, ASkipWhileReadyEndsTheReplayAtTheFirstStep) {
    record(5);
    rs->Stop_Recording_Replay();
    engine.step(6);
    rs->Prepare_Replay();
    rs->Skip_Replay();
    engine.step(30);
    rs->Play_Replay();
    engine.step(59);
    EXPECT_EQ(rs->replayStatus, Replay_Status::Playing);
    engine.step(1);
    EXPECT_EQ(rs->showing_frame(), 1);
    EXPECT_EQ(rs->replayStatus, Replay_Status::Recording);
    EXPECT_FALSE(rs->replaySkipped);
}

TEST_F(Replay, ASkipMidWayEndsItAtTheNextStep) {
    record(5);
    rs->Stop_Recording_Replay();
    engine.step(6);
    rs->Prepare_Replay();
    rs->Play_Replay();
    engine.step(60 + 6);  // two steps shown
    EXPECT_EQ(rs->showing_frame(), 2);
    rs->Skip_Replay();
    engine.step(5);
    EXPECT_EQ(rs->replayStatus, Replay_Status::Playing);
    engine.step(1);
    EXPECT_EQ(rs->showing_frame(), 3);
    EXPECT_EQ(rs->replayStatus, Replay_Status::Recording);
}

TEST_F(Replay, PlaybackEasesEachCoordinateAtTheCappedSpeed) {
    player->set_position(Vec3(-4.0f, 1.0f, -8.0f));
    player->set_euler(Vec3(10.0f, 270.0f, 0.0f));
    record(6);
    rs->Stop_Recording_Replay();
    engine.step(6);
    rs->Prepare_Replay();
    const float ball_x = slot_ball_x(rs->current_index());
    rs->Play_Replay();
    engine.step(60);  // the first step: the targets of the slot held so far
    // Pushed off it, each coordinate comes back on its own at 6 a second, 0.1 a frame.
    player->set_position(Vec3(-5.0f, 1.0f, -7.5f));
    player->set_euler(Vec3(0.0f, 270.0f, 0.0f));
    ball->set_position(Vec3(ball_x, 3.0f, 0.0f));  // only y is off its target
    engine.step();
    EXPECT_NEAR(player->position().x, -4.9f, 1e-4f);
    EXPECT_NEAR(player->position().z, -7.6f, 1e-4f);
    EXPECT_NEAR(player->euler().x, 0.1f, 1e-3f);
    EXPECT_NEAR(ball->position().y, 2.9f, 1e-4f);
    EXPECT_NEAR(ball->position().x, ball_x, 1e-4f);
    engine.step(4);
    EXPECT_NEAR(player->position().z, -8.0f, 1e-4f);  // arrived: no overshoot
    EXPECT_NEAR(player->position().x, -4.5f, 1e-4f);
}

TEST_F(Replay, NeitherSamplingNorPlaybackAllocates) {
    // One full cycle first, so the clock's queue and the engine have grown to their working size.
    const auto cycle = [this]() {
        record(8);
        rs->Stop_Recording_Replay();
        engine.step(6);
        rs->Prepare_Replay();
        engine.step(3);
        rs->Play_Replay();
        engine.step(60 + 6 * 5);
    };
    cycle();
    const long before = test_allocation_count();
    cycle();
    EXPECT_EQ(test_allocation_count() - before, 0);
    EXPECT_EQ(rs->ring_capacity(), 5);
}

}  // namespace
}  // namespace deuce
