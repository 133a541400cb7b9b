#pragma once
// Where the game keeps its files when no --data-dir is given.
#include <filesystem>

namespace deuce {

// $XDG_DATA_HOME/deuce when that is set to an absolute path, else $HOME/.local/share/deuce, else
// ./deuce-data. Only computes the path; nothing is created.
std::filesystem::path default_data_dir();

}  // namespace deuce
