#pragma once
// Kills the game with SIGKILL at seeded random moments while it buys, earns and resets, then opens
// the store again and checks that it opens and holds a state that was saved whole.
#include <cstdint>
#include <filesystem>
#include <string>

namespace deuce {

struct Kill_Options {
    int runs = 200;
    std::uint64_t seed = 1;
    std::filesystem::path data_dir;  // empty: a fresh temporary directory, removed at the end
    std::string self;                // this program, run again as the child
};

// The child's side: plays operations until killed, one line on standard output per step:
//   PENDING <state>   the state the next save will hold (printed before the save can start)
//   SAVED             that save is done and the game holds the state
//   PROBLEM <text>    the game did not end in the announced state (exit status 3)
int run_fault_child(const std::filesystem::path& data_dir, std::uint64_t seed);

// The parent's side; prints one line per run that failed and a summary line, returns the exit status.
int run_kill_test(const Kill_Options& options);

}  // namespace deuce
