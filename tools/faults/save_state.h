#pragma once
// What the fault runs check after every kill: the coins, the ladder progress, the player's record of
// matches and the set of owned items, always together, because each operation that changes them
// commits them in one save.
#include <string>
#include <vector>

namespace deuce {

class Prefs;

struct Save_State {
    int coins = 800;
    int last_win = -1;
    int played = 0;  // matches in the player's record, every kind
    int won = 0;
    int best_rung = -1;
    std::vector<std::string> owned;  // ownership keys holding exactly 1, sorted

    bool operator==(const Save_State& other) const = default;
    bool owns(const std::string& key) const;
    void add(const std::string& key);
    void remove(const std::string& key);
};

// The six ownership prefixes of the store.
const std::vector<std::string>& ownership_prefixes();
// Reads the state as the game would (the same defaults).
Save_State read_state(const Prefs& prefs);
// One line, no spaces inside a field: "coins=800 last_win=-1 played=0 won=0 best=-1 owned=IsPurchase_Ball_0,..."
std::string state_text(const Save_State& state);
bool parse_state(const std::string& text, Save_State& out);

}  // namespace deuce
