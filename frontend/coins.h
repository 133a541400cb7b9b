#pragma once
// The player's coins, "Current_Money" in the preference store: read with the start amount as default,
// and raised without wrapping round. A negative count (a hand-edited save) is taken as none.
namespace deuce {

class Prefs;

inline constexpr int start_coins = 800;

// The stored coins; a negative value reads as 0, with one warning the first time `logged` is false.
int read_coins(const Prefs& prefs, bool& logged);
// coins + reward, held at the largest count an int holds instead of wrapping to a negative one.
int add_coins(int coins, int reward);

}  // namespace deuce
