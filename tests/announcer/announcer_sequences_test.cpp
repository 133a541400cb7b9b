// The announcer's sequences: what each entry point says and when, the stored arguments that a later
// call changes, stopping, and pausing. The countries of the fixture's controller are 13 (the player)
// and 15 (the opponent); the male voice speaks unless a test stores another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "announcer/voice_system.h"
#include "match/match_controller.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "support/announcer_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;

struct Expected_Call {
    double time;
    const char* call;
};

struct Timeline_Case {
    const char* name;
    int match_type;
    std::function<void(Voice_System&)> enter;
    std::vector<Expected_Call> calls;
};

// Each wait may end up to a frame late, and the lateness adds up along a chain.
void expect_timeline(const std::vector<Said>& said, const std::vector<Expected_Call>& expected) {
    ASSERT_EQ(said.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].call);
        EXPECT_EQ(said[k].call, expected[k].call);
        EXPECT_GE(said[k].time, expected[k].time - 1e-6);
        EXPECT_LE(said[k].time, expected[k].time + static_cast<double>(k + 1) * frame + 1e-6);
    }
}

TEST(AnnouncerSequences, EveryEntryPointSpeaksOnItsTimeline) {
    // clang-format off
    const std::vector<Timeline_Case> cases = {
        {"welcome, single match", 0, [](Voice_System& v) { v.Play_Voice_Welcome(); },
         {{0.0, "male: welcome match"}, {2.2, "male: country 13"}, {3.2, "male: versus"}, {3.95, "male: country 15"}}},
        {"welcome, tournament", 1, [](Voice_System& v) { v.Play_Voice_Welcome(); },
         {{0.0, "male: welcome tournament"}, {2.85, "male: country 13"}, {3.85, "male: versus"},
          {4.6, "male: country 15"}}},
        {"welcome, any other match type", 7, [](Voice_System& v) { v.Play_Voice_Welcome(); },
         {{0.0, "male: welcome tournament"}, {2.85, "male: country 13"}, {3.85, "male: versus"},
          {4.6, "male: country 15"}}},
        {"score fifteen", 0, [](Voice_System& v) { v.Play_Voice_Score(4, 0); },
         {{1.0, "male: country 4"}, {2.0, "male: fifteen"}}},
        {"score thirty", 0, [](Voice_System& v) { v.Play_Voice_Score(4, 1); },
         {{1.0, "male: country 4"}, {2.0, "male: thirty"}}},
        {"score forty", 0, [](Voice_System& v) { v.Play_Voice_Score(4, 2); },
         {{1.0, "male: country 4"}, {2.0, "male: forty"}}},
        {"score advantage", 0, [](Voice_System& v) { v.Play_Voice_Score(4, 3); },
         {{1.0, "male: country 4"}, {2.0, "male: advantage"}}},
        {"score index 5 is advantage", 0, [](Voice_System& v) { v.Play_Voice_Score(9, 5); },
         {{1.0, "male: country 9"}, {2.0, "male: advantage"}}},
        {"score index -1 is advantage", 0, [](Voice_System& v) { v.Play_Voice_Score(9, -1); },
         {{1.0, "male: country 9"}, {2.0, "male: advantage"}}},
        {"deuce", 0, [](Voice_System& v) { v.Play_Voice_Score(4); }, {{1.2, "male: deuce"}}},
        {"deuce whatever the index", 0, [](Voice_System& v) { v.Play_Voice_Score(0); }, {{1.2, "male: deuce"}}},
        {"game", 0, [](Voice_System& v) { v.Play_Game_Sound(6); }, {{1.8, "male: game"}, {2.8, "male: country 6"}}},
        {"service", 0, [](Voice_System& v) { v.Play_Service_Sound(15); },
         {{0.0, "male: country 15"}, {1.0, "male: to serve"}}},
        {"fault", 0, [](Voice_System& v) { v.Play_Fault_Voice(); }, {{0.0, "male: fault"}}},
        {"double fault", 0, [](Voice_System& v) { v.Play_Double_Fault_Voice(); }, {{0.0, "male: double fault"}}},
        {"the player wins", 0, [](Voice_System& v) { v.Play_Win_Voice(13); },
         {{1.0, "male: congratulations"}, {2.5, "male: country 13"}, {3.5, "male: won the match"}}},
        // The same words when the computer wins.
        {"the computer wins", 0, [](Voice_System& v) { v.Play_Win_Voice(15); },
         {{1.0, "male: congratulations"}, {2.5, "male: country 15"}, {3.5, "male: won the match"}}},
    };
    // clang-format on
    // One scene for all: each case starts once the one before has said everything.
    Announcer_Fixture f;
    for (const Timeline_Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig(f.controller()).Match_Type = c.match_type;
        f.mark();
        c.enter(f.vs());
        f.run_for(6.0);
        expect_timeline(f.said, c.calls);
    }
}

TEST(AnnouncerSequences, TheWelcomeReadsTheCountriesWhenItSaysThem) {
    Announcer_Fixture f;
    rig(f.controller()).Country_AI = 13;  // the same country on both sides: the name twice
    f.vs().Play_Voice_Welcome();
    f.run_for(2.5);
    rig(f.controller()).Country_AI = 2;  // changed before the step that reads it
    f.run_for(2.0);
    EXPECT_EQ(f.calls(),
              (std::vector<std::string>{"male: welcome match", "male: country 13", "male: versus", "male: country 2"}));

    Announcer_Fixture g;
    rig(g.controller()).Country_AI = 13;
    g.vs().Play_Voice_Welcome();
    g.run_for(4.5);
    EXPECT_EQ(g.calls(), (std::vector<std::string>{"male: welcome match", "male: country 13", "male: versus",
                                                   "male: country 13"}));
}

TEST(AnnouncerSequences, ALaterCallChangesWhatAPendingStepSays) {
    // Two score calls 0.5 s apart: both sequences say the second call's country and score.
    Announcer_Fixture f;
    f.vs().Play_Voice_Score(3, 0);
    f.run_for(0.5);
    f.vs().Play_Voice_Score(7, 2);
    f.run_for(3.0);
    expect_timeline(f.said,
                    {{1.0, "male: country 7"}, {1.5, "male: country 7"}, {2.0, "male: forty"}, {2.5, "male: forty"}});

    // A win call made while a game call is pending names the winner in the game call too.
    Announcer_Fixture g;
    g.vs().Play_Game_Sound(3);
    g.run_for(0.5);
    g.vs().Play_Win_Voice(8);
    g.run_for(4.0);
    const std::vector<std::string> calls = g.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1], "male: game");
    EXPECT_EQ(calls[3], "male: country 8");  // the game's country, at 2.8
}

TEST(AnnouncerSequences, StopEndsTheSequencesButNotThePendingCalls) {
    Announcer_Fixture f;
    f.vs().Play_Voice_Welcome();
    f.vs().Play_Service_Sound(5);
    f.vs().Play_Voice_Score(9, 1);
    f.run_for(0.5);
    const Sound_Source* welcome = f.vs().slot(8);
    const Sound_Source* server = f.vs().voice_countries()[5];
    ASSERT_TRUE(welcome->is_playing());
    ASSERT_TRUE(server->is_playing());
    f.vs().Stop_Voice_Welcome();
    // The welcome is silenced; the server's name, already started and not one of the welcome's
    // calls, plays on.
    EXPECT_FALSE(welcome->is_playing());
    EXPECT_TRUE(server->is_playing());
    f.run_for(3.0);
    // No rest of the welcome and no to-serve call; the score call was a delayed call and still runs.
    expect_timeline(
        f.said,
        {{0.0, "male: welcome match"}, {0.0, "male: country 5"}, {1.0, "male: country 9"}, {2.0, "male: thirty"}});
}

TEST(AnnouncerSequences, StopSilencesTheWelcomesCountriesAndVersus) {
    Announcer_Fixture f;
    f.vs().Play_Voice_Welcome();
    f.run_for(3.3);  // versus has just started
    const Sound_Source* versus = f.vs().slot(11);
    ASSERT_TRUE(versus->is_playing());
    f.vs().Stop_Voice_Welcome();
    EXPECT_FALSE(versus->is_playing());
    for (const Sound_Source* s : f.vs().voice_countries()) EXPECT_FALSE(s->is_playing());
    f.run_for(2.0);
    EXPECT_EQ(f.said.size(), 3u);
}

TEST(AnnouncerSequences, APauseHoldsTheCallsBack) {
    Announcer_Fixture f;
    f.vs().Play_Game_Sound(6);
    f.run_for(0.5);
    f.t.engine().clock().set_time_scale(0.0f);
    f.t.step(120);  // two seconds paused
    EXPECT_TRUE(f.said.empty());
    f.t.engine().clock().set_time_scale(1.0f);
    f.run_for(3.0);
    ASSERT_EQ(f.said.size(), 2u);
    EXPECT_EQ(f.said[0].call, "male: game");
    // 1.8 s of play after the call, and the two paused seconds on top in real time.
    EXPECT_NEAR(f.said[0].time, 1.8, 2 * frame);
    EXPECT_NEAR(f.said[0].unscaled_time, 3.8, 2 * frame);
    EXPECT_NEAR(f.said[1].time, 2.8, 3 * frame);

    // A sequence pauses the same way.
    Announcer_Fixture g;
    g.vs().Play_Service_Sound(2);
    g.run_for(0.5);
    g.t.engine().clock().set_time_scale(0.0f);
    g.t.step(60);
    g.t.engine().clock().set_time_scale(1.0f);
    g.run_for(1.0);
    ASSERT_EQ(g.said.size(), 2u);
    EXPECT_NEAR(g.said[1].time, 1.0, 2 * frame);
    EXPECT_NEAR(g.said[1].unscaled_time, 2.0, 2 * frame);
}

TEST(AnnouncerSequences, SequencesRunSideBySide) {
    // The next serve's call while a score call still speaks.
    Announcer_Fixture f;
    f.vs().Play_Voice_Score(13, 2);
    f.run_for(1.5);
    f.vs().Play_Service_Sound(15);
    f.run_for(2.0);
    expect_timeline(
        f.said, {{1.0, "male: country 13"}, {1.5, "male: country 15"}, {2.0, "male: forty"}, {2.5, "male: to serve"}});
}

}  // namespace
}  // namespace deuce
