/*
 * Finds fields and operations by name and turns authored text into numbers, flags, vectors,
 * colours and list items. The public parse functions trim the text, reject leftovers and write
 * their result only on success, so a failed parse keeps the old value. Vectors and plain-number
 * colours go through parse_floats, which hands each piece to parse_float.
 */
#include "platform/class_info.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace deuce {

const Field_Info* Class_Info::field(std::string_view name) const {
    for (const Field_Info& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Clock stores this number and later indexes operations with it, so callers must rule out -1
// before scheduling, and the order must not change while calls are pending.
int Class_Info::operation_index(std::string_view name) const {
    for (std::size_t i = 0; i < operations.size(); ++i)
        if (operations[i].name == name) return static_cast<int>(i);
    return -1;
}

static std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool parse_int(std::string_view text, int& out) {
    // strtol needs a terminated string, which a view does not promise.
    const std::string s(trim(text));
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // errno catches values too large for long, the end test rejects text like "12x", and the range
    // test matters where long is wider than int.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_float(std::string_view text, float& out) {
    const std::string s(trim(text));
    if (s.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // Overflow comes back as infinity, so this rejects it along with a written "inf" or "nan".
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse_bool(std::string_view text, bool& out) {
    const std::string_view s = trim(text);
    if (s == "true" || s == "1") {
        out = true;
        return true;
    }
    if (s == "false" || s == "0") {
        out = false;
        return true;
    }
    return false;
}

static bool parse_floats(std::string_view text, float* out, int min_count, int max_count, int& count) {
    count = 0;
    std::string_view s = trim(text);
    while (!s.empty()) {
        if (count == max_count) return false;
        std::size_t cut = s.find_first_of(" \t,");
        if (!parse_float(s.substr(0, cut), out[count])) return false;
        ++count;
        // Repeated commas collapse, so "1,,2" is two numbers, and a trailing comma is accepted. A
        // leading one fails as an empty number.
        s = cut == std::string_view::npos ? std::string_view() : trim(s.substr(cut + 1));
        while (!s.empty() && s.front() == ',') s = trim(s.substr(1));
    }
    return count >= min_count;
}

bool parse_vec3(std::string_view text, Vec3& out) {
    float v[3];
    int n = 0;
    if (!parse_floats(text, v, 3, 3, n)) return false;
    out = Vec3(v[0], v[1], v[2]);
    return true;
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_color(std::string_view text, Color& out) {
    const std::string_view s = trim(text);
    if (!s.empty() && s.front() == '#') {
        if (s.size() != 7 && s.size() != 9) return false;
        float channel[4] = {0, 0, 0, 1};
        // "#ff8000" gives 1, 128 / 255 = 0.502 and 0, with alpha left at 1. The length check
        // guarantees both digits of each pair.
        for (std::size_t i = 1, k = 0; i + 1 < s.size() + 1 && i < s.size(); i += 2, ++k) {
            const int hi = hex_digit(s[i]);
            const int lo = hex_digit(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            channel[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(channel[0], channel[1], channel[2], channel[3]);
        return true;
    }
    float v[4] = {0, 0, 0, 1};
    int n = 0;
    if (!parse_floats(s, v, 3, 4, n)) return false;
    out = Color(v[0], v[1], v[2], n == 4 ? v[3] : 1.0f);
    return true;
}

// The items are views into text, which must outlive them. Empty items are dropped: "a; b;;" gives
// "a" and "b".
std::vector<std::string_view> split_list(std::string_view text) {
    std::vector<std::string_view> items;
    while (!text.empty()) {
        const std::size_t cut = text.find(';');
        const std::string_view item = trim(text.substr(0, cut));
        if (!item.empty()) items.push_back(item);
        if (cut == std::string_view::npos) break;
        text = text.substr(cut + 1);
    }
    return items;
}

}  // namespace deuce
