/*
 * Runs the preference store through restarts, killed processes, unreadable files, unwritable
 * places and full disks, and checks what is left in memory and on disk. The store tests share a
 * fixture that gives each one its own directory and collects the log lines tagged "prefs", so they
 * can check both the values and how often a failure was reported. Where a test kills the process
 * or changes its user, limits or mounts, the store runs in a forked child that reports as text
 * through a pipe. The parent can then reopen the same directory to see what lasted. A final table
 * checks how the default data directory follows the environment.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "tests/support/alloc_count.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// A fresh directory under /tmp, removed with everything in it.
class Temp_Dir {
public:
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array. On
    // failure path_ stays empty, which the fixture's SetUp checks.
    Temp_Dir() {
        char pattern[] = "/tmp/deuce-prefs-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) path_ = made;
    }
    // Uses the error_code forms throughout, because an exception leaving a destructor would end
    // the test program.
    ~Temp_Dir() {
        std::error_code ec;
        // Tests write-protect directories; give them back before removing.
        for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
            // The iterator enters a directory on the next increment, so its permissions have to be
            // restored while it is still the current entry.
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
    }
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Captured_Line {
    Log_Level level;
    std::string text;
};

// The hook's user pointer is the fixture's vector. The text arrives as a view, so it is copied to
// outlast the call.
void capture_line(Log_Level level, const char* tag, std::string_view text, void* user) {
    if (std::string_view(tag) != "prefs") return;
    static_cast<std::vector<Captured_Line>*>(user)->push_back({level, std::string(text)});
}

// Counts lines, not occurrences, and only those at Error level. An empty part matches any text, so
// count_errors(lines, "") gives the total number of errors.
int count_errors(const std::vector<Captured_Line>& lines, std::string_view part) {
    int count = 0;
    for (const Captured_Line& line : lines) {
        if (line.level == Log_Level::Error && line.text.find(part) != std::string::npos) ++count;
    }
    return count;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists the stores that were moved aside. A write-ahead log moved along with its store has "-wal"
// in its name and is skipped, so one incident counts as one file.
std::vector<fs::path> set_aside_files(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
            found.push_back(it->path());
        }
    }
    return found;
}

// Long keys spread a generation over several database pages, so a torn save would show.
std::string numbered_key(int n) { return "Generation_Check_Key_Number_" + std::to_string(n); }

// Reads everything a file descriptor yields until the other side closes it.
std::string drain(int fd) {
    // read() returns 0 only when no process holds the write end any more, so with a Child this
    // lasts until the child has ended. On a read error the text gathered so far is returned.
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return text;
        }
    }
}

// write() may accept only part of the text, so the loop goes on from the bytes already taken and
// retries after an interrupting signal.
void send(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put <= 0 && errno != EINTR) return;
        if (put > 0) done += static_cast<size_t>(put);
    }
}

// A child process with a pipe to the parent. The body never returns into the test runner.
class Child {
public:
    // After the fork each side closes the pipe end it does not use. If pipe() or fork() fails,
    // pid_ stays or becomes negative and started() returns false, so callers check that before
    // they read.
    explicit Child(const std::function<void(int out)>& body) {
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            body(fds[1]);
            // _exit ends the child without running exit handlers or the destructors of objects
            // copied from the parent, such as the Temp_Dir whose directory the parent still needs.
            _exit(0);
        }
        // While the parent kept its own copy of the write end, drain() would wait for an end of
        // file that could not come.
        close(fds[1]);
        fd_ = fds[0];
    }
    // Cleans up when a failed ASSERT leaves a test early. A child already waited for is not
    // signalled, since the system may have given its process id to another process.
    ~Child() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            wait();
        }
        if (fd_ >= 0) close(fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }
    int fd() const { return fd_; }
    // SIGKILL cannot be caught, so the store in the child gets no chance to close or to flush. The
    // child still has to be collected with wait().
    void kill_now() { kill(pid_, SIGKILL); }
    // Returns the raw status, to be read with WIFEXITED or WIFSIGNALED. Setting waited_ keeps the
    // destructor from waiting a second time.
    int wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool waited_ = false;
};

// Runs a body in a child that reports problems as text; an empty report means every check held.
std::string run_child_checks(const std::function<void(std::string& report)>& body) {
    // The body runs on the child's copy of memory, so changes to captured variables do not reach
    // the parent; only the report text crosses over.
    Child child([&body](int out) {
        std::string report;
        body(report);
        send(out, report);
    });
    if (!child.started()) return "fork failed";
    // Reads before waiting: a report larger than the pipe's buffer would block the child in
    // write() while the parent waited for its exit.
    std::string report = drain(child.fd());
    const int status = child.wait();
    // A child that crashes may have sent nothing, which would look like success, so its exit
    // status adds to the report.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " child did not exit cleanly";
    return report;
}

// Takes the place of EXPECT in a child, where a failure recorded by the test framework would be
// lost with the process.
void check(std::string& report, bool ok, const std::string& what) {
    if (!ok) report += "[" + what + "] ";
}

class Prefs_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        log_set_stderr(false);
        log_set_hook(&capture_line, &lines_);
    }
    // The hook points at lines_, which is destroyed after TearDown, so it has to be removed here
    // before a later log line could use it.
    void TearDown() override {
        log_set_hook(nullptr, nullptr);
        log_set_stderr(true);
    }
    // The directory is only named here, not created; opening the store has to create it.
    fs::path dir() const { return temp_.path() / "data"; }

    Temp_Dir temp_;
    std::vector<Captured_Line> lines_;
};

TEST_F(Prefs_Test, ValuesSurviveARestartInThisProcessAndAnother) {
    // None of the three levels exists yet, so open() must create the whole chain.
    const fs::path nested = temp_.path() / "not" / "yet" / "there";
    {
        Prefs prefs;
        prefs.open(nested);
        ASSERT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.file(), nested / "prefs.sqlite");
        prefs.write_int("Current_Money", 950);
        prefs.write_int("Country_Tournament_Last_Win", -1);
        prefs.write_float("Volume", 0.25f);
        EXPECT_TRUE(prefs.save());
        // Written after the save, so closing the store at the end of the scope must not put it on
        // disk.
        prefs.write_int("Never_Saved", 7);
    }
    {
        Prefs prefs;
        prefs.open(nested);
        EXPECT_EQ(prefs.read_int("Current_Money", 800), 950);
        EXPECT_EQ(prefs.read_int("Country_Tournament_Last_Win", 5), -1);
        // 0.25 has an exact binary form, so plain equality is right here.
        EXPECT_EQ(prefs.read_float("Volume", 1.0f), 0.25f);
        EXPECT_FALSE(prefs.has_key("Never_Saved"));
    }

    // Another process sees the same values, and what it saves is kept even though it never closes the store.
    Child child([&nested](int out) {
        Prefs prefs;
        prefs.open(nested);
        std::string problems;
        check(problems, prefs.read_int("Current_Money", 800) == 950, "child reads the coins");
        check(problems, prefs.read_float("Volume", 1.0f) == 0.25f, "child reads the real");
        prefs.write_int("Current_Money", 1100);
        check(problems, prefs.save() && prefs.wait_saved(), "child saves");
        send(out, problems);
        // Leaves while prefs is still alive, so its destructor does not run and 1100 can have
        // reached the disk only through save() and wait_saved().
        _exit(0);
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(drain(child.fd()), "");
    const int status = child.wait();
    // An empty report alone does not prove success, as a child that crashed before sending would
    // leave one too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Prefs prefs;
    prefs.open(nested);
    EXPECT_EQ(prefs.read_int("Current_Money", 800), 1100);
}

// The child saves 900 and ball 2, then writes 50 and a purchase without saving. After the kill the
// store must show the first pair and no trace of the second.
TEST_F(Prefs_Test, KillBeforeASaveLosesOnlyTheUnsavedWrites) {
    const fs::path data = dir();
    Child child([&data](int out) {
        Prefs prefs;
        prefs.open(data);
        prefs.write_int("Current_Money", 900);
        prefs.write_int("Selected_Ball", 2);
        if (!prefs.save() || !prefs.wait_saved()) _exit(3);
        prefs.write_int("Current_Money", 50);
        prefs.write_int("IsPurchase_Ball_3", 1);
        // Sent after the unsaved writes, so the parent's kill arrives when they are surely in the
        // child's memory. The endless pause keeps the store from being closed in the normal way.
        send(out, "ready");
        for (;;) pause();
    });
    ASSERT_TRUE(child.started());
    char ready[5] = {};
    // If the child's save failed, it left with status 3 and closed the pipe, so the read returns 0
    // and the test stops here.
    ASSERT_EQ(read(child.fd(), ready, sizeof ready), 5);
    child.kill_now();
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status));

    Prefs prefs;
    prefs.open(data);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(prefs.read_int("Current_Money", 800), 900);
    EXPECT_EQ(prefs.read_int("Selected_Ball", 0), 2);
    EXPECT_FALSE(prefs.has_key("IsPurchase_Ball_3"));
}

// Each save gives 300 keys and the Generation key the same number. If a kill left part of one save
// beside part of another, some key would differ from Generation.
TEST_F(Prefs_Test, KillDuringSavesLeavesOneWholeSavedGeneration) {
    const fs::path data = dir();
    const int key_count = 300;
    // A fixed seed repeats the same sequence of delays, from 0 to 12 ms, on each run, though the
    // point the child has reached still depends on the machine.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delay_us(0, 12000);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child([&data, key_count](int out) {
            Prefs prefs;
            prefs.open(data);
            // Each round carries on from the last generation the store holds.
            for (int generation = prefs.read_int("Generation", 0) + 1;; ++generation) {
                for (int n = 0; n < key_count; ++n) prefs.write_int(numbered_key(n), generation);
                prefs.write_int("Generation", generation);
                // Reported only once it is on disk: that is when the game may say it is saved.
                if (!prefs.save() || !prefs.wait_saved()) _exit(3);
                send(out, std::to_string(generation) + "\n");
            }
        });
        ASSERT_TRUE(child.started());
        // Let at least one save land, then strike at a random moment of the following ones.
        char first = 0;
        // This byte is the first digit of the first reported number. It is taken out of the pipe
        // here, so it is put back in front of the rest when the reports are joined below.
        ASSERT_EQ(read(child.fd(), &first, 1), 1);
        usleep(static_cast<useconds_t>(delay_us(random)));
        child.kill_now();
        // The kill has to come before the drain, because the child saves without end and would
        // keep its side of the pipe open.
        const std::string reported = std::string(1, first) + drain(child.fd());
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        // Finds the last number by searching for the newline before the final one. With "12\n13\n"
        // the search starts at index 4, finds index 2, and the number starts at 3, giving 13. With
        // a single line "5\n" nothing is found and reading starts at 0.
        const size_t last_line = reported.rfind('\n', reported.size() - 2);
        const int last_reported = std::atoi(reported.c_str() + (last_line == std::string::npos ? 0 : last_line + 1));

        Prefs prefs;
        prefs.open(data);
        ASSERT_TRUE(prefs.persistent());
        // A child killed after the commit but before its report leaves the store one ahead: last
        // reported 13, stored 14.
        const int stored = prefs.read_int("Generation", -1);
        // The save under way when the kill came may or may not have committed; nothing older is allowed.
        EXPECT_TRUE(stored == last_reported || stored == last_reported + 1)
            << "stored " << stored << ", last reported " << last_reported;
        int mixed = 0;
        for (int n = 0; n < key_count; ++n) mixed += prefs.read_int(numbered_key(n), -1) != stored ? 1 : 0;
        EXPECT_EQ(mixed, 0);
    }
    // The children log into their own copies of lines_, so this covers the parent's reopenings:
    // recovery after a kill must not count as an error.
    EXPECT_EQ(count_errors(lines_, ""), 0);
}

struct Garbage_Case {
    const char* name;
    void (*make)(const fs::path& file);
};

// The fixed seed gives the same bytes on each run.
void make_random_bytes(const fs::path& file) {
    std::mt19937 random(7u);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    write_file(file, bytes);
}

// The store is closed by the inner scope before the file is cut. The half that remains still
// starts with SQLite's header, so the damage shows only when the contents are examined.
void make_truncated_store(const fs::path& file) {
    {
        Prefs prefs;
        prefs.open(file.parent_path());
        for (int n = 0; n < 400; ++n) prefs.write_int(numbered_key(n), n);
        prefs.save();
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

// A valid SQLite database whose prefs table has other columns, so it opens without error and fails
// only on the layout.
void make_foreign_database(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('a', 'b');", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

// SQLite took it for an empty store and wrote over it, without a word.
void make_single_byte(const fs::path& file) { write_file(file, "x"); }

// Every save failed on it, and every start set another copy aside.
void make_view(const fs::path& file) {
    // Rows can be read through a view, but SQLite refuses to insert into one, so a check that only
    // reads would accept this file. Key 10 is stored here so that the test notices if the view's
    // contents were loaded.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE t(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, rval REAL);"
                 "INSERT INTO t VALUES('Generation_Check_Key_Number_10', 0, 5, NULL);"
                 "CREATE VIEW prefs AS SELECT * FROM t;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(Prefs_Test, UnreadableFileIsSetAsideAndTheStoreStartsFromDefaults) {
    const Garbage_Case cases[] = {
        {"random bytes", &make_random_bytes},
        {"truncated store", &make_truncated_store},
        {"database of another layout", &make_foreign_database},
        {"a single byte", &make_single_byte},
        {"prefs is a view", &make_view},
    };
    for (const Garbage_Case& garbage : cases) {
        SCOPED_TRACE(garbage.name);
        const fs::path data = temp_.path() / garbage.name;
        fs::create_directories(data);
        const fs::path file = data / "prefs.sqlite";
        garbage.make(file);
        // Taken before the store touches the file, to compare with the copy set aside.
        const std::string original = read_file(file);
        // make_truncated_store uses a store of its own, so any lines it logged are dropped before
        // counting.
        lines_.clear();
        {
            Prefs prefs;
            prefs.open(data);
            EXPECT_TRUE(prefs.persistent());
            // The truncated store and the view were both made with this key, so finding it would
            // mean that values from a rejected file got through.
            EXPECT_FALSE(prefs.has_key(numbered_key(10)));
            EXPECT_EQ(prefs.read_int("Current_Money", 800), 800);
            prefs.write_int("Current_Money", 1000);
            EXPECT_TRUE(prefs.save());
        }
        EXPECT_EQ(count_errors(lines_, "moved it to"), 1);
        const std::vector<fs::path> aside = set_aside_files(data);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(read_file(aside[0]) == original) << "the bad file is kept as it was";

        // The second start must find an ordinary store: the saved 1000, no further copy set aside
        // and no error.
        lines_.clear();
        Prefs reopened;
        reopened.open(data);
        EXPECT_TRUE(reopened.persistent());
        EXPECT_EQ(reopened.read_int("Current_Money", 800), 1000);
        EXPECT_EQ(set_aside_files(data).size(), 1u) << "set aside once";
        EXPECT_EQ(count_errors(lines_, ""), 0);
    }
}

// Places where the store cannot write. Each returns the data directory to open.
struct Read_Only_Case {
    const char* name;
    fs::path (*prepare)(const fs::path& temp);
    // The write-protected case holds 950, and the other two have no readable store and use -1, for
    // which the test expects its own fallback of 800.
    int stored_coins;  // what the store should still show, or -1 when nothing was stored
};

// A regular file stands where a parent directory is needed, so the data directory cannot be
// created, whatever the user's rights.
fs::path under_a_file(const fs::path& temp) {
    write_file(temp / "blocker", "x");
    return temp / "blocker" / "deuce";
}

// The data directory itself is writable here; only the store's own name is taken, by a directory
// that cannot be opened as a database.
fs::path store_is_a_directory(const fs::path& temp) {
    fs::create_directories(temp / "deuce" / "prefs.sqlite");
    return temp / "deuce";
}

// The store is saved and closed while the directory is still writable. Afterwards the directory
// allows reading and entering only, so no file can be created beside the store, while the stored
// 950 can still be read.
fs::path write_protected_with_store(const fs::path& temp) {
    const fs::path data = temp / "deuce";
    {
        Prefs prefs;
        prefs.open(data);
        prefs.write_int("Current_Money", 950);
        prefs.save();
    }
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    return data;
}

class Prefs_Read_Only_Test : public Prefs_Test, public ::testing::WithParamInterface<Read_Only_Case> {};

TEST_P(Prefs_Read_Only_Test, KeepsValuesInMemoryAndSaveFails) {
    const Read_Only_Case& place = GetParam();
    // An unprivileged child must be able to reach the directory.
    fs::permissions(temp_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    const fs::path data = place.prepare(temp_.path());
    // Cleared before the fork, so the child starts with an empty copy and counts only the lines of
    // its own store.
    lines_.clear();

    const std::string report = run_child_checks([&data, &place, this](std::string& problems) {
        // Root writes through any permission bits; act as an ordinary user instead.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            problems = "SKIP";
            return;
        }
        Prefs prefs;
        prefs.open(data);
        check(problems, !prefs.persistent(), "memory-only");
        const int expected = place.stored_coins < 0 ? 800 : place.stored_coins;
        check(problems, prefs.read_int("Current_Money", 800) == expected, "stored coins still shown");
        prefs.write_int("Current_Money", 1234);
        check(problems, prefs.read_int("Current_Money", 800) == 1234, "write kept in memory");
        check(problems, !prefs.save(), "first save fails");
        check(problems, !prefs.save(), "second save fails");
        check(problems, prefs.read_int("Current_Money", 800) == 1234, "value kept after failed saves");
        check(problems, count_errors(lines_, "this session only") == 1, "reported as memory-only");
        // Together with the check above this shows that the memory-only message is the sole error,
        // even after two failed saves.
        check(problems, count_errors(lines_, "") == 1, "logged once");
    });
    if (report == "SKIP") GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(report, "");

    // Nothing on disk was damaged by the attempt.
    if (place.stored_coins >= 0) {
        // The parent opens the store again after the child has gone, so the 950 must come from
        // disk; the 1234 lived only in the child's memory.
        Prefs prefs;
        prefs.open(data);
        EXPECT_EQ(prefs.read_int("Current_Money", 800), place.stored_coins);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, Prefs_Read_Only_Test,
                         ::testing::Values(Read_Only_Case{"under_a_file", &under_a_file, -1},
                                           Read_Only_Case{"store_is_a_directory", &store_is_a_directory, -1},
                                           Read_Only_Case{"write_protected", &write_protected_with_store, 950}),
                         [](const ::testing::TestParamInfo<Read_Only_Case>& param_info) {
                             // The framework allows only letters, digits and underscores in these
                             // names, so the cases above are named with underscores.
                             return std::string(param_info.param.name);
                         });

TEST_F(Prefs_Test, FullDiskFailsTheSaveKeepsTheWritesAndALaterSaveRetries) {
    const fs::path data = dir();
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // and vanish with it.
    const std::string report = run_child_checks([&data, this](std::string& problems) {
        Prefs prefs;
        prefs.open(data);
        prefs.write_int("Current_Money", 900);
        check(problems, prefs.save() && prefs.wait_saved(), "first save");

        // A file size limit makes every write fail the way a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        rlimit unlimited = {};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        rlimit tiny = unlimited;
        // Lowering only the soft limit lets the child raise it again later without privileges.
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
        for (int n = 0; n < 200; ++n) prefs.write_int(numbered_key(n), n);
        prefs.write_int("Current_Money", 1500);
        prefs.save();
        check(problems, !prefs.wait_saved(), "save on a full disk fails");
        check(problems, !prefs.wait_saved(), "retry on a full disk fails");
        check(problems, !prefs.save(), "save says its values wait");
        check(problems, prefs.read_int("Current_Money", 800) == 1500, "value kept in memory");
        // By now two waits and another save() have met the full disk, yet the log may hold just
        // one error.
        check(problems, count_errors(lines_, "cannot save") == 1, "failure logged once");

        setrlimit(RLIMIT_FSIZE, &unlimited);
        // No save() is called after the limit is lifted: the wait alone has to write the values
        // that were held back, the 200 keys and 1500.
        check(problems, prefs.wait_saved(), "save after space returns");
    });
    EXPECT_EQ(report, "");

    Prefs prefs;
    prefs.open(data);
    EXPECT_EQ(prefs.read_int("Current_Money", 800), 1500);
    EXPECT_EQ(prefs.read_int(numbered_key(199), -1), 199);
}

// A missing file counts as 0 bytes, which suits a write-ahead log that may not exist at the time.
std::uintmax_t size_of(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// A hundred matches' worth of saves on an ordinary disk: the log beside the store grew to megabytes.
TEST_F(Prefs_Test, TheWriteAheadLogStaysSmallOverManySaves) {
    Prefs prefs;
    prefs.open(dir());
    const fs::path wal = prefs.file().string() + "-wal";
    std::uintmax_t largest = 0;
    for (int save = 0; save < 300; ++save) {
        for (int n = 0; n < 40; ++n) prefs.write_int(numbered_key(n), save + n);
        prefs.write_int("Current_Money", 800 + save);
        ASSERT_TRUE(prefs.save());
        ASSERT_TRUE(prefs.wait_saved());
        // Measured after each save has reached the disk, and the largest size is kept, because a
        // log that grew and was then cut back would look small at the end.
        largest = std::max(largest, size_of(wal));
    }
    EXPECT_LE(largest, 65536u) << "beside a store of " << size_of(prefs.file()) << " bytes";
}

// A data directory on a filesystem of 200 KiB: saves go on while there is room; once another file
// fills it they fail, say so once and keep every value; when room comes back the saver gets them
// through by itself, and a store closed while the disk was full opens and saves in the next run.
TEST_F(Prefs_Test, ANearlyFullDiskKeepsSavingAndRecoversWhenRoomReturns) {
    const fs::path mount_point = temp_.path() / "small";
    fs::create_directories(mount_point);
    const std::string report = run_child_checks([&mount_point, this](std::string& problems) {
        // A private mount table, so the small filesystem goes with this child.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=200k") != 0) {
            problems = "NO_MOUNT";
            return;
        }
        const fs::path data = mount_point / "deuce";
        const fs::path filler = mount_point / "filler";
        const auto fill = [&filler]() {
            std::FILE* out = std::fopen(filler.c_str(), "wb");
            const std::string block(4096, 'x');
            // The flush after each 4 KiB block pushes it to the filesystem at once, so the loop
            // ends when the disk is full and not merely when a buffer fills later.
            while (out && std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
            }
            if (out) std::fclose(out);
        };
        {
            Prefs prefs;
            prefs.open(data);
            check(problems, prefs.persistent(), "opens on the small disk");
            bool all_saved = true;
            std::uintmax_t largest_wal = 0;
            for (int match = 0; match < 100; ++match) {
                for (int n = 0; n < 40; ++n) prefs.write_int(numbered_key(n), match);
                prefs.write_int("Current_Money", 800 + match);
                // all_saved stands last so that later matches are still saved after one failure;
                // placed first, it would skip their saves.
                all_saved = prefs.save() && prefs.wait_saved() && all_saved;
                largest_wal = std::max(largest_wal, size_of(prefs.file().string() + "-wal"));
            }
            check(problems, all_saved, "every save of 100 matches fits on 200 KiB");
            check(problems, largest_wal <= 65536u, "the log stays small (" + std::to_string(largest_wal) + ")");

            fill();
            // Drops earlier lines, so the error counts below start from the moment the disk is
            // full.
            lines_.clear();
            prefs.write_int("Current_Money", 5000);
            for (int n = 0; n < 40; ++n) prefs.write_int(numbered_key(n), 1000 + n);
            prefs.save();
            check(problems, !prefs.wait_saved(), "a save on the full disk fails");
            check(problems, !prefs.save(), "save says its values wait");
            check(problems, prefs.read_int("Current_Money", 0) == 5000, "kept in memory");
            check(problems, count_errors(lines_, "cannot save") == 1, "said once");

            // Room comes back; no new save is made: the saver tries again by itself.
            std::error_code ec;
            fs::remove(filler, ec);
            // Waits up to three seconds and only asks for the state. Calling save() or
            // wait_saved() here would hide whether the saver retries by itself.
            for (int n = 0; n < 300 && prefs.save_waiting(); ++n) usleep(10000);
            check(problems, !prefs.save_waiting(), "saved once room returned");
            prefs.poll();
            check(problems, count_errors(lines_, "cannot save") == 1, "no more errors");

            // Full again, and the game closes with the save still waiting.
            fill();
            prefs.write_int("Current_Money", 6000);
            prefs.save();
            check(problems, !prefs.wait_saved(), "full again");
        }
        // The filler goes only after the store's scope has ended, so the last try at closing also
        // met a full disk. That is why the next run is expected to hold 5000 and not 6000.
        std::error_code ec;
        fs::remove(filler, ec);
        Prefs next_run;
        next_run.open(data);
        check(problems, next_run.persistent(), "the next run opens for writing");
        check(problems, next_run.read_int("Current_Money", 0) == 5000, "it holds the last save that got through");
        // Key 39 was written as 1000 + 39 in the same save as the 5000, so finding both shows that
        // the save arrived complete.
        check(problems, next_run.read_int(numbered_key(39), 0) == 1039, "whole");
        next_run.write_int("Current_Money", 7000);
        check(problems, next_run.save() && next_run.wait_saved(), "and saves");
    });
    if (report == "NO_MOUNT") GTEST_SKIP() << "SMALL_DISK skipped: no private mount can be made here";
    EXPECT_EQ(report, "");
}

struct Read_Case {
    const char* name;
    const char* key;
    bool as_real;
    float fallback;  // whole numbers only for integer reads
    float expected;
};

// Gives the same writes to a store in memory and to one on disk, and then expects the same answers
// from the first and from a reopened copy of the second, so the two kinds of store cannot drift
// apart.
TEST_F(Prefs_Test, ReadsByKindTable) {
    const Read_Case cases[] = {
        {"stored integer", "Current_Money", false, 800, 950},
        {"keys are case-sensitive", "current_money", false, 800, 800},
        {"negative integer", "Country_Tournament_Last_Win", false, 5, -1},
        {"stored real", "HasKey_0", true, 1.0f, 0.5f},
        {"real read as integer gives the fallback", "HasKey_0", false, 9, 9},
        {"integer read as real gives the fallback", "Current_Money", true, 2.5f, 2.5f},
        {"absent integer", "Audio_Status", false, 1, 1},
        {"absent real", "HasKey_1", true, 1.0f, 1.0f},
        {"empty key is absent", "", false, 3, 3},
        {"rewritten as an integer", "Switched", false, 0, 3},
        {"rewritten key lost its real", "Switched", true, 4.5f, 4.5f},
    };
    Prefs memory;
    memory.open_in_memory();
    {
        Prefs writer;
        writer.open(dir());
        Prefs* const stores[] = {&memory, &writer};
        for (Prefs* store : stores) {
            store->write_int("Current_Money", 950);
            store->write_int("Country_Tournament_Last_Win", -1);
            store->write_float("HasKey_0", 0.5f);
            store->write_float("Switched", 1.5f);
            // Replaces the real 1.5 under the same key. The last write decides the kind, so a
            // later read as a real must give its fallback.
            store->write_int("Switched", 3);
            store->write_int("Max", INT_MAX);
            store->write_int("Min", INT_MIN);
            // The store in memory reports success too, although it has no file and persistent() is
            // false.
            EXPECT_TRUE(store->save());
        }
    }
    // Opened after the writer's scope has closed it, so the values come from the file.
    Prefs reopened;
    reopened.open(dir());
    Prefs* const stores[] = {&memory, &reopened};
    for (Prefs* store : stores) {
        SCOPED_TRACE(store == &memory ? "in memory" : "reopened file");
        for (const Read_Case& read : cases) {
            SCOPED_TRACE(read.name);
            if (read.as_real) {
                EXPECT_EQ(store->read_float(read.key, read.fallback), read.expected);
            } else {
                EXPECT_EQ(store->read_int(read.key, static_cast<int>(read.fallback)), static_cast<int>(read.expected));
            }
        }
        // The limits of int would show a value cut or changed in sign on its way through the
        // database.
        EXPECT_EQ(store->read_int("Max", 0), INT_MAX);
        EXPECT_EQ(store->read_int("Min", 0), INT_MIN);
        EXPECT_TRUE(store->has_key("HasKey_0"));
        EXPECT_FALSE(store->has_key("haskey_0"));
    }
    EXPECT_FALSE(memory.persistent());
    EXPECT_TRUE(memory.file().empty());
}

// A result screen writes keys a fresh save has never held (the first tournament win); that is a
// frame of play, so a scene's worth of new keys must not allocate, from open and again after the
// room is taken anew (as each scene load does).
TEST_F(Prefs_Test, FirstWritesOfNewKeysAllocateNothingAfterRoomIsTaken) {
    {
        Prefs seeded;
        seeded.open(dir());
        seeded.write_int("Current_Money", 950);
        ASSERT_TRUE(seeded.save());
    }
    Prefs memory;
    memory.open_in_memory();
    Prefs file;
    file.open(dir());
    Prefs* const stores[] = {&memory, &file};
    // The key strings are built before the counting starts, so their own allocations stay out of
    // the measurement. The short names usually fit inside a std::string and the long ones need the
    // heap, so both ways of holding a key are covered.
    std::vector<std::string> keys;
    for (int i = 0; i < 24; ++i) keys.push_back((i % 2 ? "Country_Tournament_Key_" : "A_Key_") + std::to_string(i));
    for (Prefs* store : stores) {
        SCOPED_TRACE(store == &memory ? "in memory" : "file");
        for (int round = 0; round < 2; ++round) {
            // Round 0 writes keys 0 to 11 with the room taken at open, and round 1 writes keys 12
            // to 23 after make_room(). Without that call the second twelve would rely on whatever
            // room the first had left.
            if (round == 1) store->make_room();
            const long before = test_allocation_count();
            for (int i = round * 12; i < round * 12 + 12; ++i) store->write_int(keys[static_cast<std::size_t>(i)], i);
            EXPECT_EQ(test_allocation_count() - before, 0) << "round " << round;
        }
        // Reads all 24 back, so taking new room must not have lost the keys of the first round.
        for (int i = 0; i < 24; ++i) EXPECT_EQ(store->read_int(keys[static_cast<std::size_t>(i)], -1), i);
        // Past the room it goes on working, allocating as it must.
        for (int i = 0; i < 40; ++i) store->write_float("Extra_" + std::to_string(i), 0.5f * i);
        // The last extra key is number 39, and 0.5 times 39 is 19.5.
        EXPECT_EQ(store->read_float("Extra_39", 0.0f), 19.5f);
        EXPECT_EQ(store->read_int("A_Key_0", -1), 0);
    }
    EXPECT_EQ(file.read_int("Current_Money", 0), 950);
}

// Values can be written and read before open(), but there is nowhere to save them. Both saves
// fail, and the reason is logged once.
TEST_F(Prefs_Test, NeverOpenedStoreRefusesToSave) {
    Prefs prefs;
    prefs.write_int("Current_Money", 10);
    EXPECT_EQ(prefs.read_int("Current_Money", 800), 10);
    EXPECT_FALSE(prefs.save());
    EXPECT_FALSE(prefs.save());
    EXPECT_FALSE(prefs.persistent());
    EXPECT_EQ(count_errors(lines_, "before the store was opened"), 1);
}

// Sets or clears an environment variable for one scope.
class Env_Override {
public:
    // A null value unsets the variable, while an empty string sets it to nothing. The old value is
    // copied, as the pointer from getenv may not stay valid once the environment changes. The name
    // is kept as a pointer and must outlive the object.
    Env_Override(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Env_Override() {
        // had_ tells a variable that was unset from one that was set but empty, so each goes back
        // to its former state.
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Env_Override(const Env_Override&) = delete;
    Env_Override& operator=(const Env_Override&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

struct Data_Dir_Case {
    const char* xdg;
    const char* home;
    const char* expected;
};

// An absolute XDG_DATA_HOME wins and gets "deuce" added. When it is unset, empty or relative, HOME
// with .local/share is used, and without a usable HOME the result is ./deuce-data.
TEST(Data_Dir, FollowsXdgThenHomeThenTheWorkingDirectory) {
    const Data_Dir_Case cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/deuce"},
        {"", "/home/ann", "/home/ann/.local/share/deuce"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/deuce"},
        {nullptr, "/home/ann", "/home/ann/.local/share/deuce"},
        {nullptr, "", "./deuce-data"},
        {nullptr, nullptr, "./deuce-data"},
    };
    for (const Data_Dir_Case& each : cases) {
        // Null entries are spelled out as "(unset)", because adding a null pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (each.xdg ? each.xdg : "(unset)") +
                     " HOME=" + (each.home ? each.home : "(unset)"));
        // Both overrides end with the loop's body, so each row starts from the real environment
        // and not from the row before it.
        Env_Override xdg("XDG_DATA_HOME", each.xdg);
        Env_Override home("HOME", each.home);
        EXPECT_EQ(default_data_dir(), fs::path(each.expected));
    }
}

}  // namespace
}  // namespace deuce
