/*
 * Lets mkdtemp replace the X's in place and create the directory; on failure path_ stays empty and
 * the destructor removes nothing.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace deuce {

Temp_Dir::Temp_Dir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "deuce-test-XXXXXX").string();
    if (const char* made = mkdtemp(pattern.data())) path_ = made;
}

Temp_Dir::~Temp_Dir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace deuce
