// The points of one game as a table: every score a side can win a point from, what it becomes, and
// what the banner and the announcer are told.
#include "match/score_ladder.h"

#include <gtest/gtest.h>

namespace deuce {
namespace {

TEST(Score_Ladder, EveryPointFromEveryReachableScore) {
    using enum Score_Value;
    struct Case {
        Score_Value winner, other;  // before the point
        Score_Value winner_after, other_after;
        Point_Call call;
    };
    const Case cases[] = {
        {Score_0, Score_0, Score_15, Score_0, Point_Call::Fifteen},
        {Score_0, Score_40, Score_15, Score_40, Point_Call::Fifteen},
        {Score_15, Score_30, Score_30, Score_30, Point_Call::Thirty},
        {Score_30, Score_0, Score_40, Score_0, Point_Call::Forty},
        {Score_30, Score_30, Score_40, Score_30, Point_Call::Forty},
        {Score_30, Score_40, Score_40, Score_40, Point_Call::Deuce},
        {Score_40, Score_40, Advance, Score_40, Point_Call::Advantage},
        // From the other side's advantage straight to the winner's: no second deuce.
        {Score_40, Advance, Advance, Score_40, Point_Call::Advantage},
        {Score_40, Score_0, Score_0, Score_0, Point_Call::Game},
        {Score_40, Score_30, Score_0, Score_0, Point_Call::Game},
        {Advance, Score_40, Score_0, Score_0, Point_Call::Game},
        // Never reached in play: the ladder leaves it as it is.
        {Score_30, Advance, Score_30, Advance, Point_Call::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(score_text(c.winner)) + "-" + score_text(c.other));
        const Point_Score after = score_point(c.winner, c.other);
        EXPECT_EQ(after.winner, c.winner_after);
        EXPECT_EQ(after.other, c.other_after);
        EXPECT_EQ(after.call, c.call);
    }
}

TEST(Score_Ladder, AGameFromLoveNeedsFourPointsAndFromDeuceTwoInARow) {
    struct Case {
        const char* points;  // w: the first side wins it, o: the other side
        int points_to_game;  // the point at which the first side wins the game
    };
    const Case cases[] = {{"wwww", 4}, {"wwwooowoww", 10}, {"wwwoooww", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Score_Value w = Score_Value::Score_0;
        Score_Value o = Score_Value::Score_0;
        int game_at = 0;
        for (int i = 0; c.points[i] != '\0' && game_at == 0; ++i) {
            const bool first = c.points[i] == 'w';
            const Point_Score after = first ? score_point(w, o) : score_point(o, w);
            (first ? w : o) = after.winner;
            (first ? o : w) = after.other;
            if (after.call == Point_Call::Game) {
                EXPECT_TRUE(first);
                game_at = i + 1;
            }
        }
        EXPECT_EQ(game_at, c.points_to_game);
    }
}

}  // namespace
}  // namespace deuce
