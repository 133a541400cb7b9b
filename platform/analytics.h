#pragma once
// The analytics service: a session with its settings and an application key, and named events with
// string parameters. Results are never reported back; the game does not look at them.
//
// The local implementation appends one JSON object a line to an event file in the data directory,
//   {"time":"2025-05-01T10:00:00.000Z","session":1,"event":"ScreenView","params":{"Menu":"Viewed"}}
// and, when an endpoint is configured, posts the same object to it in the background, one event at a
// time and in order (a failed post is not tried again; the event is in the file). The application
// key is held in memory only: it is never written to the event file or the debug log, and it is sent
// (as a header) only over https.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"

namespace deuce {

enum class Analytics_Log_Level { Verbose, Debug, Info, Warning, Error };

struct Analytics_Session_Settings {
    bool debug_logging = false;
    Analytics_Log_Level log_level = Analytics_Log_Level::Warning;
    bool crash_reporting = false;
    bool count_background_sessions = false;
    // A session started again within this time of the last one's activity goes on as the same session.
    int continue_session_ms = 10000;
};

using Analytics_Params = std::map<std::string, std::string>;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void start_session(const Analytics_Session_Settings& settings, std::string_view application_key) = 0;
    virtual void log_event(std::string_view name, const Analytics_Params& params) = 0;
    // The player left the game (true) or came back (false). Coming back later than the session's
    // continuation time starts a new session.
    virtual void set_background(bool background) = 0;
};

class Local_Analytics final : public Analytics {
public:
    // An empty event file keeps no file (tests that do not look); an empty endpoint posts nothing.
    // downloads must outlive this object.
    Local_Analytics(const std::filesystem::path& event_file, Downloads& downloads, std::string endpoint);
    ~Local_Analytics() override;
    Local_Analytics(const Local_Analytics&) = delete;
    Local_Analytics& operator=(const Local_Analytics&) = delete;

    void start_session(const Analytics_Session_Settings& settings, std::string_view application_key) override;
    void log_event(std::string_view name, const Analytics_Params& params) override;
    void set_background(bool background) override;

    // 0 before the first session.
    int session() const { return session_; }
    const std::filesystem::path& event_file() const { return event_file_; }

private:
    void open_session();
    void record(const std::string& fields);
    void post(const std::string& line);
    void send_next();

    std::filesystem::path event_file_;
    Downloads& downloads_;
    std::string endpoint_;
    std::string key_;
    Analytics_Session_Settings settings_;
    int session_ = 0;
    bool background_ = false;
    double left_at_ms_ = 0.0;  // steady clock
    bool file_failed_ = false;
    bool post_failed_ = false;
    bool posts_dropped_ = false;
    std::deque<std::string> waiting_;  // events not yet posted
    Download_Id in_flight_;
};

// Text as a JSON string literal, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string json_string(std::string_view text);

}  // namespace deuce
