#include "platform/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace deuce {

namespace {

// Longer texts than this are no number anyone writes in a settings file or on a command line.
constexpr std::size_t k_longest_real = 64;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// [-] digits [. digits] [(e|E) [+|-] digits], with at least one digit before the exponent.
bool is_plain_decimal(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && is_digit(text[i])) ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

}  // namespace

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
    if (!is_plain_decimal(text) || text.size() >= k_longest_real) return false;
    // strtod rather than from_chars: the web build's libc++ has no from_chars for doubles. The text is
    // already known to be plain decimal, so strtod's extras (hex, "inf", leading spaces) never apply,
    // and the game never changes the C locale, so the point is always '.'.
    char buffer[k_longest_real];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(buffer, &end);
    if (errno == ERANGE || end != buffer + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace deuce
