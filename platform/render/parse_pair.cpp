#include "platform/render/parse_pair.h"

#include <string>

#include "platform/class_info.h"

namespace deuce {

bool parse_pair(std::string_view text, Vec2& out) {
    // The vector parser wants exactly three numbers: give it a third.
    Vec3 v(0.0f);
    if (!parse_vec3(std::string(text) + " 0", v)) return false;
    out = Vec2(v.x, v.y);
    return true;
}

}  // namespace deuce
