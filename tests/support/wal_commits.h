#pragma once
// Counts the transactions committed to an SQLite database in write-ahead-log mode, by reading the
// log beside it ("<file>-wal"): every commit ends with a frame that records the database's size.
// Counts since the log last started over, which happens only after a checkpoint (a thousand pages),
// so a test compares two counts taken around one operation.
#include <filesystem>

namespace deuce {

// 0 when there is no log (yet).
int wal_commits(const std::filesystem::path& database);

}  // namespace deuce
