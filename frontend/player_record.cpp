/*
 * Moves the player's lifetime figures between the preference store and plain structs, and adds
 * finished matches to them. A match is recorded by read_record, add_match and write_record in that
 * order, with the save left to the caller. Figures of a match still going on take the carried
 * path: write_carried holds them, and read_carried and joined() bring them together with the later
 * part.
 */
#include "frontend/player_record.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "game/keys.h"
#include "game/stored_values.h"
#include "match/match_tally.h"
#include "platform/prefs.h"

namespace deuce {

namespace {

int count(const Prefs& prefs, std::string_view key) { return std::max(0, prefs.read_int(key, 0)); }

// Stops at the largest int instead of overflowing. The test subtracts rather than adds, so it
// cannot overflow itself as long as a is not negative: with a one below the maximum and b 3, 3 > 1
// gives the maximum.
int plus(int a, int b) { return b > std::numeric_limits<int>::max() - a ? std::numeric_limits<int>::max() : a + b; }

// The match figures a record and a tally share, added into one from the other.
template <class Into, class From>
void add_figures(Into& into, const From& from) {
    // A longest rally is compared, not summed: 12 and 9 leave 12.
    into.longest_rally = std::max(into.longest_rally, from.longest_rally);
    into.aces = plus(into.aces, from.aces);
    into.double_faults = plus(into.double_faults, from.double_faults);
    into.serve_points = plus(into.serve_points, from.serve_points);
    into.serve_won = plus(into.serve_won, from.serve_won);
    into.return_points = plus(into.return_points, from.return_points);
    into.return_won = plus(into.return_won, from.return_won);
}

}  // namespace

Player_Record read_record(const Prefs& prefs) {
    Player_Record r;
    for (int k = 0; k < record_kinds; ++k) {
        r.played[k] = count(prefs, keys::record_played[k]);
        // Wins are capped at the matches played: a stored 7 of 5 reads as 5.
        r.won[k] = std::min(count(prefs, keys::record_won[k]), r.played[k]);
    }
    const int rung = prefs.read_int(keys::record_best_rung, -1);
    r.best_rung = rung >= 0 && rung <= top_rung ? rung : -1;
    r.longest_rally = count(prefs, keys::record_longest_rally);
    r.aces = count(prefs, keys::record_aces);
    r.double_faults = count(prefs, keys::record_double_faults);
    r.serve_points = count(prefs, keys::record_serve_points);
    r.serve_won = std::min(count(prefs, keys::record_serve_won), r.serve_points);
    r.return_points = count(prefs, keys::record_return_points);
    r.return_won = std::min(count(prefs, keys::record_return_won), r.return_points);
    return r;
}

void write_record(Prefs& prefs, const Player_Record& r) {
    for (int k = 0; k < record_kinds; ++k) {
        prefs.write_int(keys::record_played[k], r.played[k]);
        prefs.write_int(keys::record_won[k], r.won[k]);
    }
    prefs.write_int(keys::record_best_rung, r.best_rung);
    prefs.write_int(keys::record_longest_rally, r.longest_rally);
    prefs.write_int(keys::record_aces, r.aces);
    prefs.write_int(keys::record_double_faults, r.double_faults);
    prefs.write_int(keys::record_serve_points, r.serve_points);
    prefs.write_int(keys::record_serve_won, r.serve_won);
    prefs.write_int(keys::record_return_points, r.return_points);
    prefs.write_int(keys::record_return_won, r.return_won);
}

void add_match(Player_Record& r, int kind, bool won, int rung, const Match_Tally& t) {
    // Keeps the index inside the arrays: a kind of 7 counts as 3, one of -2 as 0.
    const int k = std::clamp(kind, 0, record_kinds - 1);
    r.played[k] = plus(r.played[k], 1);
    if (won) r.won[k] = plus(r.won[k], 1);
    // Replaying a lower rung leaves the best alone: with 6 stored, a win on 4 changes nothing.
    if (won && k == record_tournament && rung > r.best_rung && rung <= top_rung) r.best_rung = rung;
    add_figures(r, t);
}

Match_Tally read_carried(const Prefs& prefs) {
    Match_Tally t;
    // Each field is paired by position with a key in record_carried, so this order must match the
    // keys and the list in write_carried, and the keys may not outnumber the fields.
    int* const fields[] = {&t.longest_rally, &t.aces,          &t.double_faults, &t.serve_points,
                           &t.serve_won,     &t.return_points, &t.return_won};
    for (std::size_t i = 0; i < std::size(keys::record_carried); ++i)
        *fields[i] = count(prefs, keys::record_carried[i]);
    t.serve_won = std::min(t.serve_won, t.serve_points);
    t.return_won = std::min(t.return_won, t.return_points);
    return t;
}

void write_carried(Prefs& prefs, const Match_Tally& t) {
    const int values[] = {t.longest_rally, t.aces,          t.double_faults, t.serve_points,
                          t.serve_won,     t.return_points, t.return_won};
    for (std::size_t i = 0; i < std::size(keys::record_carried); ++i)
        prefs.write_int(keys::record_carried[i], values[i]);
}

void clear_carried(Prefs& prefs) {
    for (std::string_view key : keys::record_carried)
        if (prefs.read_int(key, 0) != 0) prefs.write_int(key, 0);
}

Match_Tally joined(const Match_Tally& a, const Match_Tally& b) {
    Match_Tally t;
    add_figures(t, a);
    add_figures(t, b);
    return t;
}

}  // namespace deuce
