#pragma once
// The game on a data directory that fills up, and on one it cannot write at all: it goes on, keeps
// the session's values in memory, and says so in the log once. A full disk uses a small tmpfs in a
// mount namespace of this process when that can be had (root), else a file size limit.
#include <cstdint>

namespace deuce {

int run_full_disk_test(std::uint64_t seed);
int run_read_only_test(std::uint64_t seed);

}  // namespace deuce
