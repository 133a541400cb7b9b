// The log and the event log in the data directory: what the player's folder may hold in their place
// is refused at once, said once, and the game goes on.
#include "platform/append_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/analytics.h"
#include "platform/http.h"
#include "platform/log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// Opens the FIFO for reading if the code under test is still stuck in its open after a while, so a
// blocking open shows up as a failed check instead of a test that never ends.
class Fifo_Rescue {
public:
    explicit Fifo_Rescue(const fs::path& fifo) : fifo_(fifo), thread_([this] { run(); }) {}
    ~Fifo_Rescue() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        if (reader_ >= 0) close(reader_);
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
            reader_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    }
    fs::path fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    int reader_ = -1;
    std::thread thread_;
};

struct Odd_Target {
    const char* what;
    std::function<void(const fs::path& file, int& reader)> make;
};

const Odd_Target k_odd_targets[] = {
    {"a FIFO nobody reads", [](const fs::path& f, int&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
    {"a FIFO with a reader",
     [](const fs::path& f, int& reader) {
         ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
         reader = open(f.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
     }},
    {"a folder", [](const fs::path& f, int&) { fs::create_directory(f); }},
    {"a link to /dev/null", [](const fs::path& f, int&) { fs::create_symlink("/dev/null", f); }},
};

TEST(Append_File, TheLogFileIsOnlyARegularFileAndAnOddOneNeverHoldsTheStart) {
    for (const Odd_Target& c : k_odd_targets) {
        SCOPED_TRACE(c.what);
        Temp_Dir dir;
        const fs::path file = dir.path() / "deuce.log";
        int reader = -1;
        c.make(file, reader);
        Log_Capture log("log");
        {
            const Fifo_Rescue rescue(file);
            log_open_file(file);
            log_info("test", "still logging");
            log_close_file();
        }
        if (reader >= 0) close(reader);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].text.find("not a regular file"), std::string::npos) << log.entries()[0].text;
    }
    // A plain file is created and appended to.
    Temp_Dir dir;
    const fs::path file = dir.path() / "deuce.log";
    std::ofstream(file) << "before\n";
    log_open_file(file);
    log_info("test", "after");
    log_close_file();
    std::ifstream in(file);
    std::string first;
    std::string second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "before");
    EXPECT_NE(second.find("after"), std::string::npos);
}

TEST(Append_File, AnOddEventFileIsRefusedOnceAndEventsGoOn) {
    for (const Odd_Target& c : k_odd_targets) {
        SCOPED_TRACE(c.what);
        Temp_Dir dir;
        const fs::path file = dir.path() / "events.jsonl";
        int reader = -1;
        c.make(file, reader);
        Log_Capture log("analytics");
        Downloads downloads;
        {
            const Fifo_Rescue rescue(file);
            Local_Analytics analytics(file, downloads, "");
            analytics.start_session(Analytics_Session_Settings(), "");
            for (int i = 0; i < 3; ++i) analytics.log_event("ScreenView", {{"Menu", "Viewed"}});
        }
        if (reader >= 0) close(reader);
        int warnings = 0;
        for (const Log_Entry& e : log.entries())
            if (e.level == Log_Level::Warning) {
                ++warnings;
                EXPECT_NE(e.text.find("not a regular file"), std::string::npos) << e.text;
            }
        EXPECT_EQ(warnings, 1);
    }
}

}  // namespace
}  // namespace deuce
