// The match's start-up with stored settings out of range: countries from the list, one match type,
// and an extra-time continuation that is either playable or dropped for a fresh match.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "frontend/video_ad_game.h"
#include "match/match_controller.h"
#include "platform/prefs.h"
#include "support/match_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

// The key is matched as a substring, which keeps the counts apart only because none of the keys
// used in these tests is part of another.
int warnings_naming(const Match_Fixture& f, const std::string& key) {
    int n = 0;
    for (const Log_Entry& e : f.logs.entries())
        if (e.level == Log_Level::Warning && e.tag == "match" && e.text.find(key) != std::string::npos) ++n;
    return n;
}

TEST(StoredMatchSettings, CountriesAndMatchTypeComeFromTheirRanges) {
    struct Case {
        const char* what;
        int match_type, player, ai_match, ai_tournament;
        int want_type, want_player, want_ai;
        const char* logged;  // the key the controller must name once, or nullptr
    };
    // Countries run from 0 to 19. A bad match opponent becomes the player's country plus one,
    // wrapping at the end: 4 gives 5 and 19 gives 0. A bad rung goes to the nearer end instead: 99
    // gives 19 and -3 gives 0.
    const Case cases[] = {
        {"all in range", 0, 4, 9, 2, 0, 4, 9, nullptr},
        {"player above the list", 0, 25, 9, 2, 0, 0, 9, "Country_Player"},
        {"player below the list", 0, -3, 9, 2, 0, 0, 9, "Country_Player"},
        {"match opponent out: the country after the player's", 0, 4, 30, 2, 0, 4, 5, "Country_AI_Match"},
        {"match opponent out after the last country", 0, 19, -1, 2, 0, 19, 0, "Country_AI_Match"},
        {"rung above the ladder: the top rung", 1, 4, 9, 99, 1, 4, 19, "Country_AI_Tournament"},
        {"rung below the ladder: rung 0", 1, 4, 9, -3, 1, 4, 0, "Country_AI_Tournament"},
        {"unknown match type: a single match", 5, 4, 9, 2, 0, 4, 9, "Match_Type"},
        {"negative match type: a single match", -1, 4, 9, 2, 0, 4, 9, "Match_Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Match_Fixture f;
        // All four keys are stored before the load that reads them. The opponent key the match
        // type does not use stays in range, so a warning can only come from the value under test.
        f.prefs().write_int("Match_Type", c.match_type);
        f.prefs().write_int("Country_Player", c.player);
        f.prefs().write_int("Country_AI_Match", c.ai_match);
        f.prefs().write_int("Country_AI_Tournament", c.ai_tournament);
        ASSERT_TRUE(f.load());
        EXPECT_EQ(f.controller().state().Match_Type, c.want_type);
        EXPECT_EQ(f.controller().state().Country_Player, c.want_player);
        EXPECT_EQ(f.controller().state().Country_AI, c.want_ai);
        // Every key is checked, not just the bad one, so a warning about a good value fails too.
        // With logged null all four counts must be 0.
        for (const char* key : {"Match_Type", "Country_Player", "Country_AI_Match", "Country_AI_Tournament"}) {
            const bool named = c.logged && std::string(key) == c.logged;
            EXPECT_EQ(warnings_naming(f, key), named ? 1 : 0) << key;
        }
    }
}

TEST(StoredMatchSettings, ACarriedLengthOutside1To99PlaysAFreshMatch) {
    for (int total : {0, -4, 100, INT_MAX}) {
        SCOPED_TRACE(total);
        Match_Fixture f;
        // The carried games are 1 and 2 so that the zeros expected below can only come from
        // dropping them.
        f.use_extra_time(total, 1, 2);
        ASSERT_TRUE(f.load());
        EXPECT_EQ(f.controller().state().Total_Games, 3);  // the scene's length
        EXPECT_EQ(f.controller().state().Games_Player, 0);
        EXPECT_EQ(f.controller().state().Games_AI, 0);
        EXPECT_EQ(warnings_naming(f, "Total_Games"), 1);
        // The continuation is used up either way.
        EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), 0);
        // The default of -1 tells a key that was reset to 0 from one that is missing.
        EXPECT_EQ(f.prefs().read_int("Game_Player", -1), 0);
        EXPECT_EQ(f.prefs().read_int("Game_AI", -1), 0);
    }
}

TEST(StoredMatchSettings, CarriedGamesAreHeldBelowTheLength) {
    Match_Fixture f;
    f.use_extra_time(5, -2, INT_MAX);
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.controller().state().Total_Games, 5);
    EXPECT_EQ(f.controller().state().Games_Player, 0);
    // With a length of 5 the most a side can carry is 4, since a fifth game would already have won
    // the match. INT_MAX therefore comes down to 4, and -2 comes up to 0.
    EXPECT_EQ(f.controller().state().Games_AI, 4);
    EXPECT_EQ(warnings_naming(f, "Game_Player"), 1);
    EXPECT_EQ(warnings_naming(f, "Game_AI"), 1);
}

// Extra time on a match already at the longest length keeps a length the next start accepts.
TEST(StoredMatchSettings, ExtraTimeNeverCarriesALengthPast99) {
    for (int total : {98, 99, INT_MAX}) {
        SCOPED_TRACE(total);
        Match_Fixture f;
        ASSERT_TRUE(f.load());
        // The length is set after the load, because a stored continuation of INT_MAX would be
        // dropped there. Here 98 still has room to grow to 99, 99 has to stay, and INT_MAX would
        // overflow if a game were added before the cap.
        rig(f.controller()).Total_Games = total;
        f.video().OnPanel_OK();
        EXPECT_EQ(f.prefs().read_int("Total_Games", -1), 99);
        EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), 1);
    }
}

}  // namespace
}  // namespace deuce
