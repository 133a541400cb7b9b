// The match scene's rally values: ordinary strikes clear the net and land in the other court, a
// strong flick reaches the sideline, a lightly flicked serve lands in the box across the centre
// line, and the replay covers 6 to 10 s.
#include <gtest/gtest.h>

#include <cmath>

#include "match/game_manager.h"
#include "match/service_manager.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/ai_trigger.h"
#include "rally/input_script.h"
#include "rally/racket_trigger.h"
#include "rally/replay_system.h"
#include "support/match_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

constexpr float net_height = 1.07f;  // at the posts; the centre strap is lower
constexpr float baseline = 11.885f;
constexpr float singles_sideline = 4.115f;

// Where a struck ball first comes down, and how it passed the net.
struct Flight {
    bool bounced = false;
    Vec3 landing{0.0f};
    float height_at_net = -1.0f;
};

class Court : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.load());
        // Past the intro, with the ball in play and nothing else pending.
        f.run_for(7.0);
        rig(f.gm()).IsGameOver = true;  // no serve set-up comes in between
        f.ball().set_active(true);
        // The racket stays where each case puts it (the finger's control would take it home at once).
        f.input().set_enabled(false);
    }
    Object& player_racket() { return f.object("Court/Rackets/Racket_Player"); }
    Object& ai_racket() { return f.object("Court/Rackets/Racket_AI"); }

    // Holds the ball at `at` and lets the racket's volume strike it with the flick measure at
    // `flick` (the player's), then follows its flight.
    Flight strike(Component& trigger, const Vec3& at, float flick = 0.0f) {
        Rigid_Body& body = f.ball_body();
        body.set_kinematic(true);
        f.ball().set_position(at);
        f.step();  // the aim nodes and the launch pitch follow the racket
        f.input().Horizontal_Distance = flick;
        trigger.on_trigger_enter(f.ball());
        Flight flight;
        float last_vy = 0.0f;
        float last_z = at.z;
        for (int i = 0; i < 240 && !flight.bounced; ++i) {
            f.step();
            const Vec3 p = f.ball().position();
            const float vy = body.velocity().y;
            if ((last_z < 0.0f) != (p.z < 0.0f) && flight.height_at_net < 0.0f) flight.height_at_net = p.y;
            if (last_vy < 0.0f && vy > 0.0f && p.y < 0.3f) {
                flight.bounced = true;
                flight.landing = p;
            }
            last_vy = vy;
            last_z = p.z;
        }
        return flight;
    }
    Match_Fixture f;
};

TEST_F(Court, OrdinaryStrikesClearTheNetAndLandInTheOtherCourt) {
    Racket_Trigger& player = *f.gm().BC_Player->object().get<Racket_Trigger>();
    struct Case {
        float racket_z;
        float ball_height;
    };
    const Case cases[] = {{-12.2f, 1.0f}, {-12.2f, 1.4f}, {-12.2f, 1.8f}, {-9.0f, 1.2f}, {-6.0f, 1.4f}, {-13.0f, 1.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "racket at z " << c.racket_z << ", ball at " << c.ball_height << " m");
        player_racket().set_position(Vec3(0.0f, 0.9f, c.racket_z));
        const Flight flight = strike(player, Vec3(0.0f, c.ball_height, c.racket_z + 0.45f));  // straight
        ASSERT_TRUE(flight.bounced);
        EXPECT_GT(flight.height_at_net, net_height);
        EXPECT_GT(flight.landing.z, 0.5f);
        EXPECT_LT(flight.landing.z, baseline);
        EXPECT_LT(std::fabs(flight.landing.x), 0.05f);
    }
}

TEST_F(Court, TheOpponentsStrikesLandInThePlayersCourt) {
    AI_Trigger& ai = *f.gm().BC_AI->object().get<AI_Trigger>();
    rig(f.gm()).GameStatus = Game_State::Playing;
    for (const float height : {1.0f, 1.5f, 2.0f}) {
        for (int draw = 0; draw < 6; ++draw) {
            SCOPED_TRACE(testing::Message() << "ball at " << height << " m, draw " << draw);
            ai_racket().set_position(Vec3(0.0f, 0.9f, 12.2f));
            const Flight flight = strike(ai, Vec3(0.0f, height, 12.2f - 0.45f));
            ASSERT_TRUE(flight.bounced);
            EXPECT_GT(flight.height_at_net, net_height);
            EXPECT_LT(flight.landing.z, -0.5f);
            EXPECT_GT(flight.landing.z, -baseline);
            EXPECT_LT(std::fabs(flight.landing.x), singles_sideline);
        }
    }
}

TEST_F(Court, AStrongFlickReachesTheSidelineAndALightOneStaysInside) {
    Racket_Trigger& player = *f.gm().BC_Player->object().get<Racket_Trigger>();
    f.sm().Set_Default_Targets();
    struct Case {
        float flick;
        float min_x, max_x;  // of the landing, signed
    };
    const Case cases[] = {
        {-6.0f, -singles_sideline - 0.6f, -singles_sideline + 0.8f},  // strong left: at the line
        {6.0f, singles_sideline - 0.8f, singles_sideline + 0.6f},
        {-2.0f, -3.3f, -1.0f},  // light: well inside the singles sideline
        {2.0f, 1.0f, 3.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flick " << c.flick);
        player_racket().set_position(Vec3(0.0f, 0.9f, -12.2f));
        const Flight flight = strike(player, Vec3(0.0f, 1.3f, -12.2f + 0.45f), c.flick);
        ASSERT_TRUE(flight.bounced);
        EXPECT_GT(flight.height_at_net, net_height);
        EXPECT_GT(flight.landing.x, c.min_x);
        EXPECT_LT(flight.landing.x, c.max_x);
        EXPECT_GT(flight.landing.z, 0.5f);
        EXPECT_LT(flight.landing.z, baseline);
    }
}

TEST_F(Court, ALightlyFlickedServeLandsInTheBoxAcrossTheCentreLine) {
    Racket_Trigger& player = *f.gm().BC_Player->object().get<Racket_Trigger>();
    struct Case {
        Service_Side side;
        const char* spot;
        float flick;
    };
    const Case cases[] = {
        {Service_Side::Right, "Markers/Ball_Pos_Player_Right", 2.0f},
        {Service_Side::Right, "Markers/Ball_Pos_Player_Right", -2.0f},
        {Service_Side::Left, "Markers/Ball_Pos_Player_Left", 2.0f},
        {Service_Side::Left, "Markers/Ball_Pos_Player_Left", -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spot << " flick " << c.flick);
        if (c.side == Service_Side::Right)
            f.sm().Set_Player_Service_Right();
        else
            f.sm().Set_Player_Service_Left();
        const Vec3 spot = f.object(c.spot).position();
        player_racket().set_position(Vec3(spot.x - 0.9f * (c.flick > 0.0f ? 1.0f : -1.0f), 0.9f, spot.z));
        const Flight flight = strike(player, Vec3(spot.x, 1.2f, spot.z), c.flick);
        ASSERT_TRUE(flight.bounced);
        // The box across the centre line from the server, between the net strip and the service line.
        const float across = c.side == Service_Side::Right ? -1.0f : 1.0f;
        EXPECT_GT(flight.landing.x * across, 0.0f);
        EXPECT_LT(flight.landing.x * across, singles_sideline);
        EXPECT_GT(flight.landing.z, 0.65f);
        EXPECT_LT(flight.landing.z, 6.4f);
    }
}

TEST(Court_Replay, CoversSixToTenSeconds) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    const Replay_System& rs = f.replay();
    const float span = static_cast<float>(rs.Max_Frames) / rs.Frame_Rate;
    EXPECT_GE(span, 6.0f);
    EXPECT_LE(span, 10.0f);
}

}  // namespace
}  // namespace deuce
