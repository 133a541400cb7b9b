#pragma once
// Opens a file to append lines to (the log, the event log) the way the settings file is read: without
// blocking and only when it is a regular file, so a FIFO or a device of that name cannot hold the game.
#include <cstdio>
#include <filesystem>
#include <string>

namespace deuce {

// The open file, created when missing; nullptr with the reason in problem otherwise.
std::FILE* open_append_file(const std::filesystem::path& file, std::string& problem);

}  // namespace deuce
