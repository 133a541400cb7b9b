/*
 * Reads the coin count from the preferences and adds rewards to it with saturating arithmetic;
 * neither function writes the result back.
 */
#include "frontend/coins.h"

#include <limits>

#include "game/keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace deuce {

int read_coins(const Prefs& prefs, bool& logged) {
    const int coins = prefs.read_int(keys::current_money, start_coins);
    if (coins >= 0) return coins;
    if (!logged) {
        logged = true;
        log_warning("frontend", "Current_Money %d is negative; taking it as 0", coins);
    }
    return 0;
}

int add_coins(int coins, int reward) {
    const int most = std::numeric_limits<int>::max();
    // The limit is moved to the other side because coins + reward could itself overflow:
    // 2147483600 plus 100 gives 2147483647.
    if (reward > 0 && coins > most - reward) return most;
    if (reward < 0 && coins < std::numeric_limits<int>::min() - reward) return std::numeric_limits<int>::min();
    return coins + reward;
}

}  // namespace deuce
