/*
 * Keeps settings as checked text and converts them when asked. Values from files and from set()
 * both go through assign, which looks the key up in k_known and checks the value's form before
 * storing it. The number and flag getters parse the stored text again with the helpers the check
 * uses, and give the caller's fallback when that fails. load reads the authored file before the
 * player's, so the later value wins. It also keeps a pointer to the Assets for resolving
 * addresses, so that object has to outlive its use here.
 */
#include "platform/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/assets.h"
#include "platform/http.h"
#include "platform/log.h"

namespace deuce {
namespace {

const char* const k_tag = "settings";
const char* const k_file_name = "settings.ini";

enum class Kind { Text, Secret, Integer, Real, Flag, Address };

// min and max are read for Integer and Real keys; the other kinds ignore them, hence the zeros in
// their rows.
struct Known_Key {
    const char* key;
    Kind kind;
    double min;  // for numbers
    double max;
};

// Every key the game knows. Numbers outside [min, max] are bad values.
const Known_Key k_known[] = {
    {"promo.feed_android", Kind::Address, 0, 0},
    {"promo.feed_ios", Kind::Address, 0, 0},
    {"promo.feed_web", Kind::Address, 0, 0},
    {"download.connect_timeout", Kind::Real, 0.01, 600},  // seconds
    {"download.timeout", Kind::Real, 0.01, 3600},         // seconds, the whole transfer
    {"download.max_text_bytes", Kind::Integer, 1, 1 << 30},
    {"download.max_picture_bytes", Kind::Integer, 1, 1 << 30},
    {"download.max_picture_side", Kind::Integer, 1, 16384},  // pixels
    {"analytics.key", Kind::Secret, 0, 0},
    {"analytics.endpoint", Kind::Address, 0, 0},
    {"links.channel_page", Kind::Text, 0, 0},
    {"video.ready_delay", Kind::Real, -1, 1e6},  // seconds; negative: never ready
    {"video.failure_rate", Kind::Real, 0, 1},
    {"video.reload_delay", Kind::Real, 0, 1e6},  // seconds after a video before the next is ready
    {"video.placement", Kind::Text, 0, 0},
    {"video.clip", Kind::Text, 0, 0},             // an object template's name
    {"video.length", Kind::Real, 1, 3600},        // seconds
    {"video.skip_after", Kind::Real, 0, 3600},    // seconds
    {"render.software_scale", Kind::Real, 0.5, 1},  // of the window's size, for the 3D view
    {"render.software_scale_threads", Kind::Integer, 1, 1024},  // drawing threads
};

const Known_Key* known(std::string_view key) {
    for (const Known_Key& k : k_known)
        if (key == k.key) return &k;
    return nullptr;
}

// The result is a view into s, so it must not outlive that text. Stripping \r lets files with CRLF
// line ends parse; a blank line gives an empty view.
std::string_view trim(std::string_view s) {
    const char* const space = " \t\r\n";
    const std::size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// Succeeds only when the whole text is one finite number: "1.5" passes, "1.5s" fails because end
// stops at the s. strtod accepts "inf" and "nan", so isfinite turns them away. On failure out is
// left untouched.
bool parse_whole_real(std::string_view text, double& out) {
    const std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale value would
    // fail a good number.
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Base 10 is fixed, so "010" is ten and "0x10" fails at the x. A number too large for long long is
// refused through errno.
bool parse_whole_int(std::string_view text, long long& out) {
    const std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

// The words are matched exactly and in lower case, so "True" is refused.
bool parse_flag(std::string_view text, bool& out) {
    if (text == "true" || text == "1" || text == "yes" || text == "on") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0" || text == "no" || text == "off") {
        out = false;
        return true;
    }
    return false;
}

bool has_scheme(std::string_view text) {
    const std::size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Empty when the value has the key's form, else what is wrong with it.
std::string check(const Known_Key& k, std::string_view value) {
    switch (k.kind) {
        case Kind::Text:
            return {};
        case Kind::Secret: {
            // The analytics service's keys: 20 upper-case letters and digits.
            if (value.empty()) return {};
            bool ok = value.size() == 20;
            for (char c : value) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
            return ok ? std::string() : std::string("is not 20 upper-case letters and digits");
        }
        case Kind::Integer: {
            long long v = 0;
            if (!parse_whole_int(value, v)) return "is not a whole number";
            if (v < k.min || v > k.max) return "is out of range";
            return {};
        }
        case Kind::Real: {
            double v = 0;
            if (!parse_whole_real(value, v)) return "is not a number";
            if (v < k.min || v > k.max) return "is out of range";
            return {};
        }
        case Kind::Flag: {
            bool b = false;
            return parse_flag(value, b) ? std::string() : std::string("is not true or false");
        }
        case Kind::Address:
            // An empty address is valid, so an override line with nothing after the '=' can switch
            // off an authored one.
            if (value.empty()) return {};
            if (has_scheme(value) && !starts_with(value, "http://") && !starts_with(value, "https://") &&
                !starts_with(value, "file://"))
                return "is not an http, https or file address";
            return {};
    }
    return {};
}

}  // namespace

void Settings::load(const Assets& assets, const std::filesystem::path& data_dir) {
    assets_ = &assets;
    const std::filesystem::path authored = assets.find(k_file_name);
    if (authored.empty() || !load_file(authored))
        log_warning(k_tag, "no %s in the assets; the services use their built-in defaults", k_file_name);
    if (!data_dir.empty()) {
        const std::filesystem::path local = data_dir / k_file_name;
        // With an error code, exists reports a failure as false instead of throwing, and the
        // override is then passed over silently.
        std::error_code ec;
        if (std::filesystem::exists(local, ec)) {
            if (load_file(local))
                log_info(k_tag, "read overrides from %s", local.c_str());
            else
                log_warning(k_tag, "cannot read %s; keeping the authored settings", local.c_str());
        }
    }
}

bool Settings::load_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        const std::string_view body = trim(line);
        // The comment marks count only at the start of a line; a '#' further on belongs to the
        // value.
        if (body.empty() || body.front() == '#' || body.front() == ';') continue;
        const std::string where = file.string() + ":" + std::to_string(number);
        // The first '=' splits the line, so a value may contain more of them: "a = b=c" gives the
        // key "a" and the value "b=c".
        const std::size_t eq = body.find('=');
        if (eq == std::string_view::npos) {
            log_warning(k_tag, "%s: not a 'key = value' line; skipped", where.c_str());
            continue;
        }
        assign(trim(body.substr(0, eq)), trim(body.substr(eq + 1)), where);
    }
    // True means the file was opened, even if every line in it was skipped.
    return true;
}

// Nothing is trimmed here, unlike in load_file: a number with a trailing space is refused.
bool Settings::set(std::string_view key, std::string_view value) { return assign(key, value, "set"); }

bool Settings::assign(std::string_view key, std::string_view value, const std::string& where) {
    const Known_Key* k = known(key);
    const std::string name(key);
    if (!k) {
        log_warning(k_tag, "%s: unknown setting '%s'; skipped", where.c_str(), name.c_str());
        return false;
    }
    // The check comes before values_ is touched, so a refused value leaves the earlier one in
    // force.
    const std::string problem = check(*k, value);
    if (!problem.empty()) {
        // Secret values are never echoed.
        if (k->kind == Kind::Secret)
            log_warning(k_tag, "%s: the value of %s %s; skipped", where.c_str(), name.c_str(), problem.c_str());
        else
            log_warning(k_tag, "%s: %s = '%s' %s; skipped", where.c_str(), name.c_str(), std::string(value).c_str(),
                        problem.c_str());
        return false;
    }
    // Replacing in place keeps one entry per key, which lets find stop at the first match.
    for (Value& v : values_) {
        if (v.key == key) {
            v.text = std::string(value);
            return true;
        }
    }
    values_.push_back(Value{name, std::string(value)});
    return true;
}

// The pointer goes into values_, and storing a new key may move the entries, so use it before the
// next assign.
const Settings::Value* Settings::find(std::string_view key) const {
    for (const Value& v : values_)
        if (v.key == key) return &v;
    return nullptr;
}

bool Settings::has(std::string_view key) const { return find(key) != nullptr; }

// A key set to empty text returns that empty text; the fallback is for a key that was not set.
std::string Settings::text(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    return v ? v->text : std::string(fallback);
}

int Settings::integer(std::string_view key, int fallback) const {
    const Value* v = find(key);
    long long out = 0;
    // The cast cannot overflow for Integer keys, since check holds them to limits of at most 1 <<
    // 30. A new key with a larger maximum would break that. A Real key holding "0.5" does not
    // parse here and gives the fallback.
    return v && parse_whole_int(v->text, out) ? static_cast<int>(out) : fallback;
}

double Settings::real(std::string_view key, double fallback) const {
    const Value* v = find(key);
    double out = 0;
    return v && parse_whole_real(v->text, out) ? out : fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const {
    const Value* v = find(key);
    bool out = false;
    return v && parse_flag(v->text, out) ? out : fallback;
}

std::string Settings::address(std::string_view key) const {
    const Value* v = find(key);
    return v ? resolve(v->text) : std::string();
}

std::string Settings::resolve(std::string_view value) const {
    // Scene fields reach this without passing through load_file, so the text is trimmed here.
    const std::string text(trim(value));
    if (text.empty()) return {};
    if (has_scheme(text)) return text;
    std::filesystem::path file(text);
    if (file.is_relative()) {
        // Before load there are no assets, and a relative path is treated as not found. An
        // absolute path skips the lookup.
        file = assets_ ? assets_->find(text) : std::filesystem::path();
        if (file.empty()) {
            log_warning(k_tag, "%s is not in the assets", text.c_str());
            return {};
        }
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    // If the absolute path cannot be worked out, the path as found is used.
    return file_address(ec ? file : absolute);
}

// Each limit falls back on its own, so a file may set just one of them. The default for max_bytes
// passes through int and has to fit in one.
Download_Limits download_limits(const Settings& settings, std::string_view size_key, const Download_Limits& defaults) {
    Download_Limits l = defaults;
    l.connect_timeout = static_cast<float>(settings.real("download.connect_timeout", l.connect_timeout));
    l.timeout = static_cast<float>(settings.real("download.timeout", l.timeout));
    l.max_bytes = settings.integer(size_key, static_cast<int>(l.max_bytes));
    return l;
}

}  // namespace deuce
