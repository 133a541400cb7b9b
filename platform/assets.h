#pragma once
// Where assets are found: authored ones (scene files, catalogues) and generated ones (voices,
// pictures) may live in different roots; the first root holding the file wins.
#include <filesystem>
#include <string_view>
#include <vector>

namespace deuce {

class Assets {
public:
    // The installed folder next to the executable, then the build tree, then the source tree.
    static Assets defaults(const std::filesystem::path& executable_dir);
    void add_root(const std::filesystem::path& root) { roots_.push_back(root); }
    // Empty path when no root holds it.
    std::filesystem::path find(std::string_view relative) const;
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

private:
    std::vector<std::filesystem::path> roots_;
};

}  // namespace deuce
