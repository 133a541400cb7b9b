/*
 * Reads the store's preferences into a Save_State and turns that value into one line of text and
 * back, so that two processes can compare what was saved. The owned list stays sorted and without
 * duplicates because keys enter through add, which makes equality independent of the order of
 * purchases. state_text and parse_state must agree on field names and order.
 */
#include "tools/faults/save_state.h"

#include <algorithm>
#include <sstream>

#include "frontend/player_record.h"
#include "platform/prefs.h"

namespace deuce {
namespace {
// More than any catalogue holds, so an item past the end of a list still counts.
const int k_max_items = 32;
}  // namespace

bool Save_State::owns(const std::string& key) const { return std::binary_search(owned.begin(), owned.end(), key); }

void Save_State::add(const std::string& key) {
    if (owns(key)) return;
    // The order is that of text, not of numbers: a key ending in Ball_10 comes before one ending
    // in Ball_2.
    owned.insert(std::lower_bound(owned.begin(), owned.end(), key), key);
}

void Save_State::remove(const std::string& key) {
    std::vector<std::string>::iterator it = std::lower_bound(owned.begin(), owned.end(), key);
    // For a missing key the search still returns a position, so without the comparison a neighbour
    // would be erased.
    if (it != owned.end() && *it == key) owned.erase(it);
}

const std::vector<std::string>& ownership_prefixes() {
    static const std::vector<std::string> prefixes = {"IsPurchase_Country_", "IsPurchase_Voice_",
                                                      "IsPurchase_Weather_", "IsPurchase_Stadium_",
                                                      "IsPurchase_Racket_",  "IsPurchase_Ball_"};
    return prefixes;
}

Save_State read_state(const Prefs& prefs) {
    Save_State s;
    s.coins = prefs.read_int("Current_Money", 800);
    s.last_win = prefs.read_int("Country_Tournament_Last_Win", -1);
    const Player_Record record = read_record(prefs);
    // Kinds are summed, so 3 matches of one and 2 of another give 5.
    for (int k = 0; k < record_kinds; ++k) {
        s.played += record.played[k];
        s.won += record.won[k];
    }
    s.best_rung = record.best_rung;
    for (const std::string& prefix : ownership_prefixes())
        for (int n = 0; n < k_max_items; ++n) {
            const std::string key = prefix + std::to_string(n);
            // Only the value 1 means owned; 0 or 2 leaves the key out.
            if (prefs.read_int(key, 0) == 1) s.add(key);
        }
    return s;
}

std::string state_text(const Save_State& state) {
    std::string text = "coins=" + std::to_string(state.coins) + " last_win=" + std::to_string(state.last_win) +
                       " played=" + std::to_string(state.played) + " won=" + std::to_string(state.won) +
                       " best=" + std::to_string(state.best_rung) + " owned=";
    for (std::size_t i = 0; i < state.owned.size(); ++i) {
        if (i > 0) text += ',';
        text += state.owned[i];
    }
    return text;
}

bool parse_state(const std::string& text, Save_State& out) {
    std::istringstream in(text);
    std::string coins;
    std::string last_win;
    std::string played;
    std::string won;
    std::string best;
    std::string owned;
    in >> coins >> last_win >> played >> won >> best;
    // The rest of the line still begins with a space, which is why "owned=" is searched for and
    // not tested as a prefix.
    std::getline(in, owned);
    if (coins.rfind("coins=", 0) != 0 || last_win.rfind("last_win=", 0) != 0 || played.rfind("played=", 0) != 0 ||
        won.rfind("won=", 0) != 0 || best.rfind("best=", 0) != 0)
        return false;
    const std::size_t at = owned.find("owned=");
    if (at == std::string::npos) return false;
    // Filled on the side, so a false return leaves out unchanged.
    Save_State s;
    s.coins = std::stoi(coins.substr(6));
    s.last_win = std::stoi(last_win.substr(9));
    s.played = std::stoi(played.substr(7));
    s.won = std::stoi(won.substr(4));
    s.best_rung = std::stoi(best.substr(5));
    std::string list = owned.substr(at + 6);
    std::size_t start = 0;
    // For "A,B" the first pass adds A and moves start to 2; the second finds no comma, adds B and
    // stops. An empty list skips the loop.
    while (start < list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string key = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!key.empty()) s.add(key);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    out = s;
    return true;
}

}  // namespace deuce
