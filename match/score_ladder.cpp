/*
 * Works out a game's next score by testing the point winner's score first, then the other side's
 * where it matters.
 */
#include "match/score_ladder.h"

namespace deuce {

Point_Score score_point(Score_Value winner, Score_Value other) {
    using enum Score_Value;
    if (winner == Score_0) return {Score_15, other, Point_Call::Fifteen};
    if (winner == Score_15) return {Score_30, other, Point_Call::Thirty};
    // From 30 the other side decides the call: 30 against 40 is deuce, 30 against 15 is forty.
    if (winner == Score_30 && other == Score_40) return {Score_40, other, Point_Call::Deuce};
    if (winner == Score_30 && other < Score_40) return {Score_40, other, Point_Call::Forty};
    if (winner == Score_40 && (other == Score_40 || other == Advance))
        return {Advance, Score_40, Point_Call::Advantage};
    // The comparison relies on the enumerators' order, with Advance above Score_40.
    if ((winner == Score_40 && other < Score_40) || winner == Advance) return {Score_0, Score_0, Point_Call::Game};
    return {winner, other, Point_Call::None};
}

const char* score_text(Score_Value v) {
    switch (v) {
        case Score_Value::Score_0:
            return "0";
        case Score_Value::Score_15:
            return "15";
        case Score_Value::Score_30:
            return "30";
        case Score_Value::Score_40:
            return "40";
        case Score_Value::Advance:
            return "Advance";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

}  // namespace deuce
