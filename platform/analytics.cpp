/*
 * Turns sessions and events into JSON lines, appends them to a file and, when there is an
 * endpoint, queues them for posting. start_session and a late return from the background go
 * through open_session, which raises the session number; log_event and open_session both hand
 * their JSON members to record, which adds the time and the session. From there a line goes to the
 * file and then to post, whose queue send_next drains, each finished post starting the next. A
 * failure on either path is logged once and does not reach the caller.
 */
#include "platform/analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/append_file.h"
#include "platform/log.h"

namespace deuce {
namespace {

const char* const k_tag = "analytics";
// Events waiting for an endpoint that does not keep up are not allowed to pile up.
const std::size_t k_max_waiting_posts = 64;

const char* level_name(Analytics_Log_Level level) {
    switch (level) {
        case Analytics_Log_Level::Verbose:
            return "verbose";
        case Analytics_Log_Level::Debug:
            return "debug";
        case Analytics_Log_Level::Info:
            return "info";
        case Analytics_Log_Level::Warning:
            return "warning";
        case Analytics_Log_Level::Error:
            return "error";
    }
    return "?";
}

const char* json_bool(bool b) { return b ? "true" : "false"; }

// Steady rather than wall time, so setting the device's clock cannot stretch or shrink a measured
// stay in the background.
double steady_ms() {
    const std::chrono::steady_clock::duration d = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string utc_now() {
    const std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds; a second reading of the clock could fall in the
    // next second and pair the wrong parts.
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, ms);
    return text;
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a well-formed one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80) return 1;
    // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII characters.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        cp = c & 0x1f;
        min = 0x80;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        cp = c & 0x0f;
        min = 0x800;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this also keeps the loop below from
    // reading past it.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 82 ac starts at 0x2, becomes 0x82, then 0x20ac.
        cp = (cp << 6) | (cc & 0x3f);
    }
    // The lead byte alone does not rule these out: e0 80 80 is an overlong zero, below min 0x800;
    // ed a0 80 is the surrogate 0xd800; f4 90 80 80 gives 0x110000.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

}  // namespace

std::string json_string(std::string_view text) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8_length(text, i);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            // Skips one byte only, so a valid character right after a bad byte is still found;
            // each bad byte gets its own replacement character.
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

Local_Analytics::Local_Analytics(const std::filesystem::path& event_file, Downloads& downloads, std::string endpoint)
    : event_file_(event_file), downloads_(downloads), endpoint_(std::move(endpoint)) {
    // Reads the member, since the parameter was already moved from. Clearing a refused endpoint
    // lets later code test only for empty.
    const std::string scheme = address_scheme(endpoint_);
    if (!endpoint_.empty() && scheme != "http" && scheme != "https") {
        log_warning(k_tag, "the endpoint is not an http or https address; events are kept in the event file only");
        endpoint_.clear();
    }
}

// The pending post's callback holds a pointer to this object, so it must not outlive it.
Local_Analytics::~Local_Analytics() { downloads_.cancel(in_flight_); }

void Local_Analytics::start_session(const Analytics_Session_Settings& settings, std::string_view application_key) {
    // Every scene that starts the session asks again; the running session goes on.
    if (session_ > 0 && !background_) {
        if (settings_.debug_logging) log_info(k_tag, "session %d goes on", session_);
        return;
    }
    // Stored before open_session, which writes them into the session's first record.
    settings_ = settings;
    key_ = std::string(application_key);
    background_ = false;
    open_session();
}

void Local_Analytics::open_session() {
    // Raised first, so that the session_start record already carries the new number.
    ++session_;
    std::string fields = "\"session_start\":{";
    fields += "\"debug_logging\":";
    fields += json_bool(settings_.debug_logging);
    fields += ",\"log_level\":\"";
    fields += level_name(settings_.log_level);
    fields += "\",\"crash_reporting\":";
    fields += json_bool(settings_.crash_reporting);
    fields += ",\"count_background_sessions\":";
    fields += json_bool(settings_.count_background_sessions);
    fields += ",\"continue_session_ms\":" + std::to_string(settings_.continue_session_ms);
    fields += ",\"application_key_set\":";
    // Tells only whether there is a key, not the key itself.
    fields += json_bool(!key_.empty());
    fields += "}";
    record(fields);
    const bool chatty = settings_.debug_logging && settings_.log_level <= Analytics_Log_Level::Info;
    if (chatty) log_info(k_tag, "session %d started", session_);
}

void Local_Analytics::set_background(bool background) {
    // A repeated report is ignored, otherwise a second "left" would move left_at_ms_ forward and
    // hide part of the absence.
    if (background == background_ || session_ == 0) return;
    const double now = steady_ms();
    if (background) {
        background_ = true;
        left_at_ms_ = now;
        return;
    }
    background_ = false;
    // With the default 10000 ms, a return after exactly 10000 goes on with the session and one
    // after 10001 opens a new one.
    if (now - left_at_ms_ > settings_.continue_session_ms) open_session();
}

void Local_Analytics::log_event(std::string_view name, const Analytics_Params& params) {
    std::string fields = "\"event\":" + json_string(name) + ",\"params\":{";
    bool first = true;
    // The map iterates in key order, so parameters are written sorted by name, not in the order
    // they were added.
    for (const std::pair<const std::string, std::string>& p : params) {
        if (!first) fields += ',';
        first = false;
        fields += json_string(p.first) + ":" + json_string(p.second);
    }
    fields += "}";
    record(fields);
    const bool chatty = settings_.debug_logging && settings_.log_level <= Analytics_Log_Level::Debug;
    if (chatty) log_info(k_tag, "event %s", fields.c_str());
}

// fields must be finished JSON members without outer braces, such as "event":"x","params":{},
// because they are pasted in as they are.
void Local_Analytics::record(const std::string& fields) {
    const std::string line =
        "{\"time\":\"" + utc_now() + "\",\"session\":" + std::to_string(session_) + "," + fields + "}";
    if (!event_file_.empty()) {
        std::error_code ec;
        // An error here is not examined: if the directory is unusable, opening the file fails and
        // is reported below.
        std::filesystem::create_directories(event_file_.parent_path(), ec);
        std::string problem;
        std::FILE* f = open_append_file(event_file_, problem);
        bool written = false;
        if (f) {
            const std::string with_end = line + "\n";
            written = std::fwrite(with_end.data(), 1, with_end.size(), f) == with_end.size();
            // fclose comes first in the condition so the file is closed even after a short write;
            // buffered data may fail to reach the disk only at this point.
            written = std::fclose(f) == 0 && written;
        }
        if (!written && !file_failed_) {
            // Silences the warning only; later records still try the file.
            file_failed_ = true;
            log_warning(k_tag, "cannot write %s%s%s%s; events are not kept (said once)", event_file_.c_str(),
                        problem.empty() ? "" : " (", problem.c_str(), problem.empty() ? "" : ")");
        }
    }
    if (!endpoint_.empty()) post(line);
}

void Local_Analytics::post(const std::string& line) {
    // When full, the newest event is turned away and the older ones keep their places. The post in
    // flight has already left the queue and is not counted.
    if (waiting_.size() >= k_max_waiting_posts) {
        if (!posts_dropped_) {
            posts_dropped_ = true;
            log_warning(k_tag, "the endpoint is not keeping up; events are kept in the event file only (said once)");
        }
        return;
    }
    waiting_.push_back(line);
    // With a post pending, its callback will reach this line in turn.
    if (!downloads_.pending(in_flight_)) send_next();
}

void Local_Analytics::send_next() {
    if (waiting_.empty()) return;
    std::string line = std::move(waiting_.front());
    waiting_.pop_front();
    std::vector<std::string> headers = {"Content-Type: application/json"};
    // The key travels only where nobody on the way can read it.
    if (!key_.empty() && address_scheme(endpoint_) == "https") headers.push_back("X-Application-Key: " + key_);
    in_flight_ = downloads_.post(endpoint_, std::move(line), headers, [this](Download_Result& result) {
        // Cleared before send_next, which stores the next post's id here; clearing afterwards
        // would lose it.
        in_flight_ = Download_Id();
        // Never tried again: the event is in the file, and a dead endpoint must not cost a loop.
        if (!result.ok() && !post_failed_) {
            post_failed_ = true;
            log_warning(k_tag, "posting an event failed: %s; later failures are not logged", result.error.c_str());
        }
        // Runs after a failure too, so one failed post does not hold up the rest of the queue.
        send_next();
    });
}

}  // namespace deuce
