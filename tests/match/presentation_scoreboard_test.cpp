// The scoreboard of the match scene: flags, names, games won out of the games needed and the points
// of the game, mirrored from the controller every frame.
#include <gtest/gtest.h>

#include <string>

#include "match/countries_list.h"
#include "match/match_controller.h"
#include "match/score_system.h"
#include "platform/widgets.h"
#include "support/match_fixture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

// Country codes as stored for the match; the same numbers index Country_Sprites.
constexpr int britain = 13;
constexpr int france = 15;

struct Board {
    std::string player_games, ai_games, player_points, ai_points;
};

// Copies the texts, so a Board is a snapshot of one moment and has to be taken again after a step.
Board board(Match_Fixture& f) {
    Score_System& s = f.scoreboard();
    return Board{s.T_Games_Player->text, s.T_Games_AI->text, s.T_Score_Player->text, s.T_Score_AI->text};
}

TEST(PresentationScoreboard, TheFirstFrameShowsBothCountriesAndNothingWon) {
    Match_Fixture f;
    f.use_countries(britain, france);
    ASSERT_TRUE(f.load());
    // No step comes between load() and this read, so the frame that fills the board has to run
    // inside load().
    const Board b = board(f);
    EXPECT_EQ(b.player_games, "0 / 3");
    EXPECT_EQ(b.ai_games, "0 / 3");
    EXPECT_EQ(b.player_points, "0");
    EXPECT_EQ(b.ai_points, "0");
    Score_System& s = f.scoreboard();
    EXPECT_EQ(s.Im_Country_Player->picture, f.countries().Country_Sprites[britain]);
    EXPECT_EQ(s.Im_Country_AI->picture, f.countries().Country_Sprites[france]);
    EXPECT_EQ(s.T_Name_Player->text, "GREAT BRITAIN");
    EXPECT_EQ(s.T_Name_AI->text, "FRANCE");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.logs.errors().empty()) << f.logs.errors().front();
}

TEST(PresentationScoreboard, ExtraTimeContinuesFromTheRestoredGames) {
    Match_Fixture f;
    f.use_countries(britain, france);
    // Games needed, then games already won by the player and by the opponent: 4, 1, 3 must read "1
    // / 4" and "3 / 4".
    f.use_extra_time(4, 1, 3);
    ASSERT_TRUE(f.load());
    EXPECT_EQ(board(f).player_games, "1 / 4");
    EXPECT_EQ(board(f).ai_games, "3 / 4");
}

TEST(PresentationScoreboard, PointsFollowTheGameThroughAdvantageAndGamesShowNextFrame) {
    Match_Fixture f;
    f.use_countries(britain, france);
    ASSERT_TRUE(f.load_with_server(Service_Player::Player));
    // Each row builds on the one before. In the eighth, the point against the player's advantage
    // goes straight to the opponent's, without 40-40 in between.
    struct Step {
        bool player_wins;
        Board after;
    };
    // Up to deuce, then the advantage back and forth, then the player's game.
    const Step steps[] = {
        {true, {"0 / 3", "0 / 3", "15", "0"}},       {false, {"0 / 3", "0 / 3", "15", "15"}},
        {true, {"0 / 3", "0 / 3", "30", "15"}},      {false, {"0 / 3", "0 / 3", "30", "30"}},
        {true, {"0 / 3", "0 / 3", "40", "30"}},      {false, {"0 / 3", "0 / 3", "40", "40"}},
        {true, {"0 / 3", "0 / 3", "Advance", "40"}}, {false, {"0 / 3", "0 / 3", "40", "Advance"}},
        {true, {"0 / 3", "0 / 3", "Advance", "40"}}, {true, {"1 / 3", "0 / 3", "0", "0"}},
    };
    int n = 0;
    for (const Step& s : steps) {
        // The trace shows 0 to 9, but n has already grown when play_point gets it, so that call
        // receives 1 to 10.
        SCOPED_TRACE(n++);
        // Fatal, because a point that was not played would put every later row out of step.
        ASSERT_TRUE(f.play_point(s.player_wins, n));
        // The board copies the controller once a frame, so one more frame makes sure that the new
        // score has reached the texts.
        f.step();
        const Board b = board(f);
        EXPECT_EQ(b.player_games, s.after.player_games);
        EXPECT_EQ(b.ai_games, s.after.ai_games);
        EXPECT_EQ(b.player_points, s.after.player_points);
        EXPECT_EQ(b.ai_points, s.after.ai_points);
    }
    // Whatever changes the controller's count shows on the next frame.
    rig(f.controller()).Total_Games = 5;
    f.step();
    // Only the games needed were changed; the game won in the last row stays, hence "1 / 5".
    EXPECT_EQ(board(f).player_games, "1 / 5");
}

// A stored code outside the list is taken as country 0 before the board shows it.
TEST(PresentationScoreboard, AStoredCountryOutsideTheListShowsCountryZeroWithOneLogLine) {
    Match_Fixture f;
    // 25 is the code outside the list; France stays valid to show that the other side is
    // unaffected.
    f.use_countries(25, france);
    ASSERT_TRUE(f.load());
    Score_System& s = f.scoreboard();
    EXPECT_EQ(s.Im_Country_Player->picture, f.countries().Country_Sprites[0]);
    EXPECT_EQ(s.Im_Country_AI->picture, f.countries().Country_Sprites[france]);
    int lines = 0;
    int scoreboard_lines = 0;
    for (const Log_Entry& e : f.logs.entries()) {
        if (e.tag == "match" && e.text.find("Country_Player 25") != std::string::npos) ++lines;
        if (e.text.find("scoreboard: no flag") != std::string::npos) ++scoreboard_lines;
    }
    EXPECT_EQ(lines, 1);
    // By the time the scoreboard looks up the flag the code is already 0, so it has nothing of its
    // own to report.
    EXPECT_EQ(scoreboard_lines, 0);
    EXPECT_EQ(board(f).player_games, "0 / 3");
}

}  // namespace
}  // namespace deuce
