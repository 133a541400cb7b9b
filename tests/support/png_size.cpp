/*
 * Loads the whole file and hands the bytes to peek_image_size for the dimensions; when that
 * refuses them, the answer is 0 by 0.
 */
#include "support/png_size.h"

#include <cstdint>
#include <string>

#include "platform/image.h"
#include "support/child_process.h"

namespace deuce {

std::pair<int, int> png_size(const std::filesystem::path& file) {
    const std::string bytes = read_file(file);
    int width = 0;
    int height = 0;
    if (!peek_image_size(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), width, height))
        return {0, 0};
    return {width, height};
}

}  // namespace deuce
