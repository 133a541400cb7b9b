#include "platform/window_fit.h"

#include <algorithm>
#include <cmath>

namespace deuce {

Window_Size fit_window(Window_Size wanted, Window_Size usable, int frame_width, int frame_height) {
    if (wanted.width <= 0 || wanted.height <= 0) return wanted;
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    const double room_w = std::max(1, usable.width - std::max(0, frame_width));
    const double room_h = std::max(1, usable.height - std::max(0, frame_height));
    const double scale = std::min({1.0, room_w / wanted.width, room_h / wanted.height});
    Window_Size out{static_cast<int>(std::floor(wanted.width * scale)),
                    static_cast<int>(std::floor(wanted.height * scale))};
    // A screen smaller than the smallest window gets the whole screen.
    out.width = std::min(std::max(out.width, k_min_window.width), usable.width);
    out.height = std::min(std::max(out.height, k_min_window.height), usable.height);
    return out;
}

Window_Size window_size_to_open(bool asked, Window_Size asked_for, Window_Size remembered, Window_Size fallback) {
    if (asked) return asked_for;
    // A hand-edited or stale value: anything past the largest screens there are is not a size.
    const bool sane = remembered.width >= k_min_window.width && remembered.height >= k_min_window.height &&
                      remembered.width <= 16384 && remembered.height <= 16384;
    return sane ? remembered : fallback;
}

}  // namespace deuce
