#include "platform/assets.h"

#include <system_error>

namespace deuce {

Assets Assets::defaults(const std::filesystem::path& executable_dir) {
    Assets a;
    std::error_code ec;
    if (!executable_dir.empty()) {
        // Installed layout: bin/deuce with share/deuce/assets, or assets next to the binary.
        // An installed game reads only its own tree, so a file the install left out shows at once
        // instead of being found in a build or source tree that happens to be on this machine.
        const std::filesystem::path share = executable_dir / ".." / "share" / "deuce" / "assets";
        if (std::filesystem::is_directory(share, ec)) {
            a.add_root(share);
            return a;
        }
        if (std::filesystem::is_directory(executable_dir / "assets", ec)) a.add_root(executable_dir / "assets");
    }
    a.add_root(DEUCE_BUILD_ASSETS);
    a.add_root(DEUCE_SOURCE_ASSETS);
    return a;
}

std::filesystem::path Assets::find(std::string_view relative) const {
    std::error_code ec;
    for (const std::filesystem::path& root : roots_) {
        std::filesystem::path p = root / relative;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return {};
}

}  // namespace deuce
