// Promotion pictures as they come from the network: the size peek that guards the decoder, then
// the decoder itself for pictures small enough to be taken.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image.h"
#include "platform/log.h"

namespace {
// The largest side the game takes (download.max_picture_side).
const int k_max_side = 2048;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    deuce::log_set_stderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int width = 0;
    int height = 0;
    if (!deuce::peek_image_size(data, size, width, height)) return 0;
    if (width <= 0 || height <= 0 || width > k_max_side || height > k_max_side) return 0;
    deuce::Image image;
    std::string error;
    if (deuce::decode_image(data, size, image, error)) {
        // What the peek promised is what the decoder made.
        if (image.width != width || image.height != height) __builtin_trap();
    }
    return 0;
}
