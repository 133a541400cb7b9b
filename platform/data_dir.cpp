#include "platform/data_dir.h"

#include <cstdlib>

namespace deuce {

std::filesystem::path default_data_dir() {
    // The base directory rules reject relative values, so a relative one falls through to $HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] != '\0' && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "deuce";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "deuce";
    return std::filesystem::path(".") / "deuce-data";
}

}  // namespace deuce
