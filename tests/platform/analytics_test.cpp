/*
 * Checks the analytics event log at three levels: through a running engine, on Local_Analytics
 * directly, and in the JSON escaping of single strings. The engine tests write a settings file,
 * start the engine on it and run one frame so that the session line is written. They then log
 * events, run frames until the downloads are finished, and read the event file back. Lines are
 * compared with their time stamp cut out, while posted bodies are compared whole. The direct tests
 * need no engine and drive sessions by switching the background state.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "services/analytics_manager.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// It goes in through the settings file, and the test then searches the request headers, the event
// file and the log for it.
const char* const k_key = "K3YK3YK3YK3YK3YK3Y42";

// A file that cannot be opened gives an empty list, so the size checks in the tests fail before
// any line is indexed. The line ends are dropped, which lets a line be compared directly with a
// posted body.
std::vector<std::string> read_lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The line without its time stamp, which is the only part that changes from run to run.
// (Compared by hand: std::regex trips a false uninitialised warning under -O2 with sanitizers.)
std::string without_time(const std::string& line) {
    const std::string head = "{\"time\":\"";
    const std::string form = "dddd-dd-ddTdd:dd:dd.dddZ";  // d: any digit
    const std::string tail = "\",";
    // Anything that does not fit the expected shape comes back whole, so the comparison in the
    // test fails and prints the real line.
    if (line.compare(0, head.size(), head) != 0) return line;
    // This length check keeps the indexing in the loop below inside the line.
    if (line.size() < head.size() + form.size() + tail.size()) return line;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const char c = line[head.size() + i];
        // The cast is needed because isdigit is undefined for a negative char, which a byte above
        // 127 can be.
        const bool fits = form[i] == 'd' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == form[i];
        if (!fits) return line;
    }
    if (line.compare(head.size() + form.size(), tail.size(), tail) != 0) return line;
    // The opening brace was cut off with the head and is put back, so {"time":"...","session":1}
    // becomes {"session":1}.
    return "{" + line.substr(head.size() + form.size() + tail.size());
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole engine with its data directory, the settings file the player would write, and a scene
// carrying AnalyticsManager.
class Analytics_Game : public ::testing::Test {
protected:
    void start(const std::string& settings) {
        // The temporary stream is closed at the end of this statement, so the settings are on disk
        // before the engine is built on the directory.
        std::ofstream(dir_.path() / "settings.ini") << settings;
        Engine_Options options;
        options.headless = true;
        options.data_dir = dir_.path();
        engine_ = std::make_unique<Engine>(options);
        engine_->registry().add<AnalyticsManager>("AnalyticsManager");
        std::string error;
        ASSERT_TRUE(engine_->load_scene_file_now(test_data("scenes/empty.xml"), 1, error)) << error;
        Object* o = engine_->scene().create_object("Analytics");
        engine_->scene().add_component<AnalyticsManager>(*o);
        engine_->scene().finish_creation(*o);
        engine_->frame(test_frame_time);  // starts the session
    }
    // Frames advance by a fixed step however fast they run, so the 1 ms sleep gives a transfer
    // real time to finish. After 2000 frames it gives up without failing, and the caller has to
    // check the result itself.
    void frames_until(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            engine_->frame(test_frame_time);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    fs::path events() const { return dir_.path() / "events.jsonl"; }

    // Members are destroyed in reverse order, so the engine goes first, while its server, data
    // directory and log capture still exist. The capture comes first and so also hears the engine
    // start.
    Log_Capture log_;
    Temp_Dir dir_;
    Http_Test_Server server_;
    std::unique_ptr<Engine> engine_;
};

// The comparison is exact, including the order of the fields. The key appears only as the flag
// application_key_set.
const char* const k_session_line =
    "{\"session\":1,\"session_start\":{\"debug_logging\":false,\"log_level\":\"verbose\",\"crash_reporting\":true,"
    "\"count_background_sessions\":true,\"continue_session_ms\":6000,\"application_key_set\":true}}";
// A screen view is an ordinary event with the screen's name as the parameter and "Viewed" as its
// value.
const char* const k_menu_line = "{\"session\":1,\"event\":\"ScreenView\",\"params\":{\"Menu\":\"Viewed\"}}";
const char* const k_store_line = "{\"session\":1,\"event\":\"Store\",\"params\":{\"Item\":\"Ball\"}}";

TEST_F(Analytics_Game, ScreenAndEventExamplesReachTheEventLogAndTheEndpoint) {
    Test_Response accepted;
    accepted.status = 204;
    server_.route("/collect", accepted);
    start(std::string("analytics.key = ") + k_key + "\nanalytics.endpoint = " + server_.url("/collect") + "\n");

    AnalyticsManager::LogScreen_GA(engine_->analytics(), "Menu");
    AnalyticsManager::LogEvent_GA(engine_->analytics(), "Store", "Item", "Ball");
    frames_until([&]() { return engine_->downloads().active() == 0; });

    const std::vector<std::string> lines = read_lines(events());
    // One session start, one screen and one event.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(without_time(lines[0]), k_session_line);
    EXPECT_EQ(without_time(lines[1]), k_menu_line);
    EXPECT_EQ(without_time(lines[2]), k_store_line);

    ASSERT_TRUE(server_.wait_for_requests("/collect", 3, 2000));
    const std::vector<Test_Request> posted = server_.requests();
    // Exactly three requests means that no line was posted twice.
    ASSERT_EQ(posted.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(posted[i].method, "POST");
        // The body is the full line with its time stamp, so the endpoint gets the same text as the
        // file, in the same order.
        EXPECT_EQ(posted[i].body, lines[i]);
        for (const std::string& h : posted[i].headers)
            EXPECT_EQ(h.find(k_key), std::string::npos) << "the key went out over plain http: " << h;
    }
    // The key stays in memory: not in the event file, not in any log line.
    EXPECT_EQ(read_all(events()).find(k_key), std::string::npos);
    for (const Log_Entry& e : log_.entries()) EXPECT_EQ(e.text.find(k_key), std::string::npos) << e.text;
}

TEST_F(Analytics_Game, ADeadEndpointIsLoggedOnceAndNeverRetried) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(Http_Test_Server::closed_port()) + "/collect";
    // The short timeout lets the failing posts end within the frames that frames_until allows.
    start("analytics.endpoint = " + dead + "\ndownload.timeout = 0.5\n");
    for (int i = 0; i < 5; ++i) AnalyticsManager::LogScreen_GA(engine_->analytics(), "Menu");
    frames_until([&]() { return engine_->downloads().active() == 0; });
    EXPECT_EQ(engine_->downloads().active(), 0);
    int warnings = 0;
    for (const Log_Entry& e : log_.entries())
        if (e.tag == "analytics" && e.text.find("posting an event failed") != std::string::npos) ++warnings;
    // The session start and five screens make six events for the dead endpoint, yet only the first
    // failure may be logged.
    EXPECT_EQ(warnings, 1);
    // Nothing is lost: every event is in the file.
    EXPECT_EQ(read_lines(events()).size(), 6u);
    // A retry would show up as an active download after these further frames.
    for (int i = 0; i < 30; ++i) engine_->frame(test_frame_time);
    EXPECT_EQ(engine_->downloads().active(), 0);
}

TEST_F(Analytics_Game, EverySceneStartGoesOnWithTheRunningSession) {
    start("");
    // A second scene with the behaviour starts the session again.
    Object* o = engine_->scene().create_object("Analytics_2");
    engine_->scene().add_component<AnalyticsManager>(*o);
    engine_->scene().finish_creation(*o);
    engine_->frame(test_frame_time);
    AnalyticsManager::LogScreen_GA(engine_->analytics(), "Menu");
    const std::vector<std::string> lines = read_lines(events());
    // A second session start would make this three lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"session_start\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"application_key_set\":false"), std::string::npos);
    EXPECT_EQ(without_time(lines[1]), k_menu_line);
}

TEST(Local_Analytics, ReturningLaterThanTheContinuationTimeStartsANewSession) {
    Temp_Dir dir;
    Downloads downloads;
    Local_Analytics analytics(dir.path() / "events.jsonl", downloads, "");
    Analytics_Session_Settings settings;
    settings.continue_session_ms = 6000;
    analytics.start_session(settings, "");
    analytics.set_background(true);
    analytics.set_background(false);  // back at once: the same session
    EXPECT_EQ(analytics.session(), 1);

    Local_Analytics quick(dir.path() / "quick.jsonl", downloads, "");
    // With no continuation time, any measurable absence ends the session. The 2 ms sleep makes
    // sure that the clock has moved on.
    settings.continue_session_ms = 0;
    quick.start_session(settings, "");
    quick.set_background(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    quick.set_background(false);
    EXPECT_EQ(quick.session(), 2);
    quick.log_event("Store", {{"Item", "Ball"}});
    const std::vector<std::string> lines = read_lines(dir.path() / "quick.jsonl");
    // The start of session 1, the start of session 2 and the event.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("\"session\":2,\"session_start\""), std::string::npos);
    EXPECT_EQ(without_time(lines[2]), "{\"session\":2,\"event\":\"Store\",\"params\":{\"Item\":\"Ball\"}}");
}

TEST(Local_Analytics, AnUnwritableEventFileIsReportedOnceAndTheGameGoesOn) {
    Temp_Dir dir;
    // A regular file stands where the path needs a directory, so opening the event file fails
    // whatever rights the test runs with.
    std::ofstream(dir.path() / "not_a_dir") << "x";
    Log_Capture log("analytics");
    Downloads downloads;
    Local_Analytics analytics(dir.path() / "not_a_dir" / "events.jsonl", downloads, "");
    analytics.start_session(Analytics_Session_Settings(), "");
    for (int i = 0; i < 3; ++i) analytics.log_event("ScreenView", {{"Menu", "Viewed"}});
    // The session start and three events are four failed writes but a single log entry.
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(Json, StringsAreEscapedSoEveryLineStaysOneValidObject) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The nul case passes its length of 5, because a plain literal would end at the nul. Broken
    // input is replaced byte by byte: the three bytes of the surrogate give three U+FFFD, and a
    // lead byte before a space is replaced while the space stays.
    const Case cases[] = {
        {"Menu", "\"Menu\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines\r\t", "\"two\\nlines\\r\\t\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1b[31m", "\"\\u001b[31m\""},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 passes through
        {"bad \xff\xc3 end", "\"bad \xef\xbf\xbd\xef\xbf\xbd end\""},  // broken bytes become U+FFFD
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // an encoded surrogate is not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(json_string(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace deuce
