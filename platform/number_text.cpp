#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace deuce {

bool parse_whole_number(std::string_view text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    long long v = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, v, 10);
    if (r.ec != std::errc() || r.ptr != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse_real_number(std::string_view text, double lo, double hi, double& out) {
    if (text.empty()) return false;
    // from_chars takes "inf" and "nan" too; a number starts with a digit, a point or a minus.
    const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!((first >= '0' && first <= '9') || first == '.')) return false;
    double v = 0.0;
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace deuce
