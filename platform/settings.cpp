#include "platform/settings.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/assets.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/number_text.h"

namespace deuce {
namespace {

const char* const k_tag = "settings";
const char* const k_file_name = "settings.ini";
// A settings file is a few kilobytes; anything much larger is not one.
const std::size_t k_max_file_bytes = 64 * 1024;
// Problems of one file shown in the log; the rest are counted in one closing line.
const int k_max_warnings = 20;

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
    {"promo.picture_side", Kind::Integer, 16, 16384},     // pixels: larger pictures are shrunk to this
    {"download.connect_timeout", Kind::Real, 0.01, 600},  // seconds
    {"download.timeout", Kind::Real, 0.01, 3600},         // seconds, the whole transfer
    {"download.max_text_bytes", Kind::Integer, 1, 1 << 30},
    {"download.max_picture_bytes", Kind::Integer, 1, 1 << 30},
    {"download.max_picture_side", Kind::Integer, 1, 16384},  // pixels
    {"download.ca_file", Kind::Text, 0, 0},                  // PEM authorities for https; empty: the system's
    {"analytics.key", Kind::Secret, 0, 0},
    {"analytics.endpoint", Kind::Address, 0, 0},
    {"analytics.debug_logging", Kind::Flag, 0, 0},
    {"analytics.log_level", Kind::Text, 0, 0},  // verbose, debug, info, warning or error
    {"links.channel_page", Kind::Text, 0, 0},
    {"video.ready_delay", Kind::Real, -1, 1e6},  // seconds; negative: never ready
    {"video.failure_rate", Kind::Real, 0, 1},
    {"video.reload_delay", Kind::Real, 0, 1e6},  // seconds after a video before the next is ready
    {"video.placement", Kind::Text, 0, 0},
    {"video.clip", Kind::Text, 0, 0},                              // an object template's name
    {"video.length", Kind::Real, 1, 3600},                         // seconds
    {"video.skip_after", Kind::Real, 0, 3600},                     // seconds
    {"render.software_scale", Kind::Real, 0.5, 1},                 // of the window's size, for the 3D view
    {"render.software_scale_threads", Kind::Integer, 1, 1024},     // drawing threads
    {"ui.min_text_size", Kind::Real, 0, 100},                      // CSS pixels a text size, at least
    {"ui.min_touch_size", Kind::Real, 0, 200},                     // CSS pixels a side a button takes taps over
    {"render.web_max_pixel_ratio", Kind::Real, 0.5, 4},            // drawing-buffer pixels a CSS pixel
    {"render.web_min_pixel_ratio", Kind::Real, 0.5, 4},            // the least it comes down to
    {"render.web_pixel_budget", Kind::Integer, 100000, 33554432},  // drawing-buffer pixels
    {"render.web_slow_frame_ms", Kind::Real, 10, 100},             // a mean frame this long draws less
    {"render.web_paced_frame_ms", Kind::Real, 10, 100},            // frames this short may draw more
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

bool parse_whole_real(std::string_view text, double& out) {
    return parse_real_number(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), out);
}

bool parse_whole_int(std::string_view text, long long& out) {
    return parse_whole_number(text, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), out);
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

bool read_settings_text(const std::filesystem::path& file, std::string& text, std::string& problem) {
    // Non-blocking, so a FIFO cannot hold the start-up; only a regular file of bounded size is read,
    // so a link to a device cannot feed the reader without end.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > k_max_file_bytes) {
        problem = "larger than " + std::to_string(k_max_file_bytes) + " bytes";
    } else {
        text.resize(k_max_file_bytes + 1);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                if (n < 0) problem = std::strerror(errno);
                break;
            }
        }
        text.resize(got);
        // It may have grown since fstat.
        if (problem.empty() && got > k_max_file_bytes)
            problem = "larger than " + std::to_string(k_max_file_bytes) + " bytes";
    }
    ::close(fd);
    return problem.empty();
}

}  // namespace

void Settings::load(const Assets& assets, const std::filesystem::path& data_dir) {
    assets_ = &assets;
    const std::filesystem::path authored = assets.find(k_file_name);
    std::string why;
    if (authored.empty() || !load_file(authored, &why))
        log_warning(k_tag, "no %s in the assets%s%s; the services use their built-in defaults", k_file_name,
                    why.empty() ? "" : ": ", why.c_str());
    if (!data_dir.empty()) {
        const std::filesystem::path local = data_dir / k_file_name;
        std::error_code ec;
        // A link that leads nowhere is worth a word too.
        if (std::filesystem::exists(std::filesystem::symlink_status(local, ec))) {
            if (load_file(local, &why))
                log_info(k_tag, "read overrides from %s", local.c_str());
            else
                log_warning(k_tag, "cannot read %s (%s); keeping the authored settings", local.c_str(), why.c_str());
        }
    }
}

// One file on its way through inih. The reader hands inih one line at a time, so the lines inih
// skips without a word (not "key = value") are still named, with their number.
struct Settings::Reading {
    Settings* settings = nullptr;
    std::string file;
    std::string_view text;
    std::size_t at = 0;
    int line = 0;
    bool line_checked = true;  // the line just handed over needs no word
    int warnings = 0;

    void warn(const std::string& message) {
        if (++warnings <= k_max_warnings) log_warning(k_tag, "%s", message.c_str());
    }
    std::string where() const { return file + ":" + std::to_string(line); }

    // fgets for inih, over the text in memory.
    static char* next_line(char* out, int room, void* user) {
        Reading& r = *static_cast<Reading*>(user);
        if (!r.line_checked) r.warn(r.where() + ": not a 'key = value' line; skipped");
        if (r.at >= r.text.size() || room < 2) return nullptr;
        std::size_t end = r.text.find('\n', r.at);
        if (end == std::string_view::npos) end = r.text.size();
        std::string_view body = r.text.substr(r.at, end - r.at);
        r.at = end + 1;
        ++r.line;
        // Editors on some systems start the file with a UTF-8 byte-order mark; it is not part of the key.
        if (r.line == 1 && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
        // Leading blanks go: inih would read an indented line as more of the value before it.
        body = trim(body);
        r.line_checked =
            body.empty() || body.front() == '#' || body.front() == ';' || (body.front() == '[' && body.back() == ']');
        const std::size_t room_for_text = static_cast<std::size_t>(room) - 2;
        if (body.size() > room_for_text || body.find('\0') != std::string_view::npos) {
            r.warn(r.where() + (body.size() > room_for_text
                                    ? ": longer than " + std::to_string(room_for_text) + " characters; skipped"
                                    : std::string(": holds a NUL byte; skipped")));
            body = {};
            r.line_checked = true;
        }
        // An empty view may have no data at all, and memcpy must not be handed null even for 0 bytes.
        if (!body.empty()) std::memcpy(out, body.data(), body.size());
        out[body.size()] = '\n';
        out[body.size() + 1] = '\0';
        return out;
    }

    static int pair(void* user, const char* section, const char* name, const char* value) {
        Reading& r = *static_cast<Reading*>(user);
        r.line_checked = true;
        // "[promo]" then "feed_web = ..." is promo.feed_web.
        const std::string key = section && *section ? std::string(section) + "." + name : std::string(name);
        const std::string problem = r.settings->assign(key, value ? value : "");
        if (!problem.empty()) r.warn(r.where() + ": " + problem);
        return 1;
    }
};

bool Settings::load_file(const std::filesystem::path& file, std::string* why) {
    std::string text;
    std::string problem;
    if (!read_settings_text(file, text, problem)) {
        if (why) *why = problem;
        return false;
    }
    Reading reading;
    reading.settings = this;
    reading.file = file.string();
    reading.text = text;
    const int result = ini_parse_stream(&Reading::next_line, &reading, &Reading::pair, &reading);
    if (result == -2)
        log_warning(k_tag, "%s: out of memory while reading; some lines may be missing", reading.file.c_str());
    if (reading.warnings > k_max_warnings)
        log_warning(k_tag, "%s: %d more problems like these; not shown", reading.file.c_str(),
                    reading.warnings - k_max_warnings);
    return true;
}

bool Settings::set(std::string_view key, std::string_view value) {
    const std::string problem = assign(key, value);
    if (!problem.empty()) log_warning(k_tag, "set: %s", problem.c_str());
    return problem.empty();
}

std::string Settings::assign(std::string_view key, std::string_view value) {
    const Known_Key* k = known(key);
    const std::string name(key);
    if (!k) return "unknown setting '" + name + "'; skipped";
    const std::string problem = check(*k, value);
    if (!problem.empty()) {
        // Secret values are never echoed.
        if (k->kind == Kind::Secret) return "the value of " + name + " " + problem + "; skipped";
        return name + " = '" + std::string(value) + "' " + problem + "; skipped";
    }
    for (Value& v : values_) {
        if (v.key == key) {
            v.text = std::string(value);
            return {};
        }
    }
    values_.push_back(Value{name, std::string(value)});
    return {};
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

Download_Limits download_limits(const Settings& settings, std::string_view size_key, const Download_Limits& defaults) {
    Download_Limits l = defaults;
    l.connect_timeout = static_cast<float>(settings.real("download.connect_timeout", l.connect_timeout));
    l.timeout = static_cast<float>(settings.real("download.timeout", l.timeout));
    l.max_bytes = settings.integer(size_key, static_cast<int>(l.max_bytes));
    l.ca_file = settings.text("download.ca_file", l.ca_file);
    return l;
}

}  // namespace deuce
