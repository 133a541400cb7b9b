#pragma once
// The size a picture file says it has, for tests that check what the game wrote.
#include <filesystem>
#include <utility>

namespace deuce {

// Width and height from the file's header; 0 0 when it is missing or not a picture.
std::pair<int, int> png_size(const std::filesystem::path& file);

}  // namespace deuce
