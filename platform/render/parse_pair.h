#pragma once
// "x y" as two reals, for texture scale and offset fields.
#include <string_view>

#include "platform/math.h"

namespace deuce {

bool parse_pair(std::string_view text, Vec2& out);

}  // namespace deuce
