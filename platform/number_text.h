#pragma once
// Numbers that people write (command lines, settings files), read strictly: plain decimal and the
// whole text, so " 1280", "0x10", "0x1p-1", "inf" and "5px" are refused rather than half read.
// out is left as it was when the text is refused.
#include <string_view>

namespace deuce {

// Digits with an optional leading '-', within [lo, hi].
bool parse_whole_number(std::string_view text, long long lo, long long hi, long long& out);
// A decimal number ("0.7", "-1", "2.5e3"), finite and within [lo, hi].
bool parse_real_number(std::string_view text, double lo, double hi, double& out);

}  // namespace deuce
