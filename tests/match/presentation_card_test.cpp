// The announcement card at the start of the match: hidden, filled at 0.5 s, shown at Delay_Enable,
// hidden Duration later, under the heading of the match's kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_components.h"
#include "match/countries_list.h"
#include "match/game_manager.h"
#include "match/startup_announcement.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/match_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

// Timers are noticed only when a frame runs, so a measured time can be up to one frame off. The
// checks below allow that, plus 1e-6 for rounding.
constexpr double frame = 1.0 / 60.0;

// What the card looks like, sampled after every frame; a sample is kept whenever it changes.
struct Card_Look {
    // Seconds since the start of the watch. Left out of operator==, because otherwise every frame
    // would count as a change.
    double time;
    bool shown;
    std::string player, ai;
    bool tournament_heading, single_heading;
    bool flags;
    bool operator==(const Card_Look& o) const {
        return shown == o.shown && player == o.player && ai == o.ai && tournament_heading == o.tournament_heading &&
               single_heading == o.single_heading && flags == o.flags;
    }
};

// The flags field is true only with both pictures set, so a card with one flag reads the same as a
// card with none.
Card_Look look(const Startup_Announcement& card, double time) {
    return Card_Look{time,
                     card.GO_Announcement->active_self(),
                     card.T_Player->text,
                     card.T_AI->text,
                     card.GO_Tounament->active_self(),
                     card.GO_Vs->active_self(),
                     card.Im_Player->picture != nullptr && card.Im_AI->picture != nullptr};
}

// step_once runs one frame and returns the absolute clock time, which lets the two kinds of
// fixture below share this loop.
template <class Step>
std::vector<Card_Look> watch(const Startup_Announcement& card, double seconds, double start, Step step_once) {
    // The look before any step is entry 0, stamped 0.0, so changes.back() has something to compare
    // with from the first frame on.
    std::vector<Card_Look> changes{look(card, 0.0)};
    // The cast drops any part of a frame: 2.0 s gives 120 steps.
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
        const double t = step_once() - start;
        const Card_Look now = look(card, t);
        // Compared with the last kept look only, so hiding again adds a new entry. Changes that
        // fall in the same frame merge into one.
        if (!(now == changes.back())) changes.push_back(now);
    }
    return changes;
}

struct Kind_Case {
    int match_type;
    // The preference that holds the opponent's country depends on the match type, so each case
    // names its own.
    const char* opponent_key;
    bool tournament;
};

TEST(PresentationCard, HiddenFilledShownAndHiddenUnderTheMatchsHeading) {
    const Kind_Case cases[] = {{0, "Country_AI_Match", false}, {1, "Country_AI_Tournament", true}};
    for (const Kind_Case& c : cases) {
        SCOPED_TRACE(c.match_type);
        // A new fixture for each case, with the preferences written before load() so that they are
        // in place when the scene starts.
        Match_Fixture f;
        f.prefs().write_int("Match_Type", c.match_type);
        f.prefs().write_int("Country_Player", 13);
        f.prefs().write_int(c.opponent_key, 9);
        ASSERT_TRUE(f.load());
        const Startup_Announcement& card = *f.object("UI/Startup_Card").get<Startup_Announcement>();
        ASSERT_GT(card.Delay_Enable, 0.5f);  // the scene's card is filled before it shows
        const double start = f.now();        // its start-up ran in the first frame
        // Watching goes on for a second after the card should hide, so a card that came back would
        // add a fifth look.
        const std::vector<Card_Look> changes = watch(card, card.Delay_Enable + card.Duration + 1.0, start, [&] {
            f.step();
            return f.now();
        });
        // Fatal, since the indices below rely on it. Four looks also mean that names, flags and
        // heading arrive in the same frame; filling them over several frames would add more.
        ASSERT_EQ(changes.size(), 4u);
        EXPECT_FALSE(changes[0].shown);
        EXPECT_EQ(changes[0].player, "");
        // Filled at 0.5 s, still hidden.
        EXPECT_NEAR(changes[1].time, 0.5, frame + 1e-6);
        EXPECT_FALSE(changes[1].shown);
        EXPECT_EQ(changes[1].player, "GREAT BRITAIN");
        EXPECT_EQ(changes[1].ai, "JAPAN");
        EXPECT_TRUE(changes[1].flags);
        EXPECT_EQ(changes[1].tournament_heading, c.tournament);
        EXPECT_EQ(changes[1].single_heading, !c.tournament);
        // Shown, then hidden for good.
        EXPECT_NEAR(changes[2].time, card.Delay_Enable, frame + 1e-6);
        EXPECT_TRUE(changes[2].shown);
        // Two waits add up here, the delay and the duration, so two frames of lateness are
        // allowed.
        EXPECT_NEAR(changes[3].time, card.Delay_Enable + card.Duration, 2 * frame + 1e-6);
        EXPECT_FALSE(changes[3].shown);
        // Read from the live card after it has hidden: hiding leaves its pictures in place. The
        // indices are the codes stored above.
        EXPECT_EQ(card.Im_Player->picture, f.countries().Country_Sprites[13]);
        EXPECT_EQ(card.Im_AI->picture, f.countries().Country_Sprites[9]);
    }
}

TEST(PresentationCard, AnEarlyCardShowsEmptyUntilItIsFilled) {
    Test_Engine t;
    register_game_components(t.registry());
    ASSERT_TRUE(t.load("presentation_card.xml"));
    // The first frame runs before the start time is taken, as in the test above, so the times
    // below count from the same moment.
    t.step();
    const Startup_Announcement& card = *t.find<Startup_Announcement>("Startup_Card");
    const double start = t.clock().time();
    const std::vector<Card_Look> changes = watch(card, 2.0, start, [&] {
        t.step();
        return t.clock().time();
    });
    // Again four looks, but with showing and filling swapped: hidden and empty, shown and empty,
    // shown and filled, hidden.
    ASSERT_EQ(changes.size(), 4u);
    // Shown at 0.3 s with nothing on it yet, neither names nor heading.
    EXPECT_NEAR(changes[1].time, 0.3, frame + 1e-6);
    EXPECT_TRUE(changes[1].shown);
    EXPECT_EQ(changes[1].player, "");
    EXPECT_FALSE(changes[1].tournament_heading);
    EXPECT_FALSE(changes[1].single_heading);
    EXPECT_FALSE(changes[1].flags);
    // Filled at 0.5 s while showing; a tournament match.
    EXPECT_NEAR(changes[2].time, 0.5, frame + 1e-6);
    EXPECT_TRUE(changes[2].shown);
    EXPECT_EQ(changes[2].player, "JAPAN");
    EXPECT_EQ(changes[2].ai, "BRAZIL");
    EXPECT_TRUE(changes[2].tournament_heading);
    EXPECT_FALSE(changes[2].single_heading);
    EXPECT_TRUE(changes[2].flags);
    EXPECT_NEAR(changes[3].time, 1.3, 2 * frame + 1e-6);
    EXPECT_FALSE(changes[3].shown);
}

TEST(PresentationCard, ACountryOutsideTheListLeavesItsNameOut) {
    Test_Engine t;
    register_game_components(t.registry());
    ASSERT_TRUE(t.load("presentation_card.xml"));
    // Captured from after the load, so the single entry expected below comes from the steps alone.
    Log_Capture logs("match");
    // Set before the first step, so the card finds the changed code when it fills.
    rig(*t.find<Game_Manager>("Main Camera")).Country_AI = 12;  // the scene's list stops at 10 flags
    // 45 frames are 0.75 s: past the filling at 0.5 s and before this scene hides the card at 1.3
    // s.
    t.step(45);
    const Startup_Announcement& card = *t.find<Startup_Announcement>("Startup_Card");
    EXPECT_EQ(card.T_Player->text, "JAPAN");
    EXPECT_EQ(card.T_AI->text, "AUSTRALIA");  // the names come from the whole catalogue
    EXPECT_EQ(card.Im_AI->picture, nullptr);
    // The absent flag is logged once, not again on each later frame. Fatal because entries()[0] is
    // read next.
    ASSERT_EQ(logs.entries().size(), 1u);
    EXPECT_NE(logs.entries()[0].text.find("no flag for country code 12"), std::string::npos);
}

}  // namespace
}  // namespace deuce
