// The preference store against what other programs and hand edits do to its file: a second
// connection holding the write lock, tables that hold a key twice, an empty file, and failures
// that come and go.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// An entry that holds the text several times still counts once: find() only tells whether it is
// there, and that true or false is added as 1 or 0.
int count_with(const Log_Capture& log, const std::string& part) {
    int n = 0;
    for (const Log_Entry& e : log.entries()) n += e.text.find(part) != std::string::npos;
    return n;
}

// A second connection to the store's file, as another program would hold it.
class Other_Program {
public:
    // sqlite3_open creates the file when there is none, so a test can build a table here before
    // any store has been opened. No busy timeout is set on this connection, so hold() fails at
    // once, instead of waiting, if the lock is taken.
    explicit Other_Program(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~Other_Program() { sqlite3_close(db_); }
    Other_Program(const Other_Program&) = delete;
    Other_Program& operator=(const Other_Program&) = delete;

    // Takes the write lock and keeps it until let_go().
    bool hold() { return exec("BEGIN IMMEDIATE"); }
    // Nothing is written between hold() and here, so the rollback gives the lock back and leaves
    // the rows as they were.
    void let_go() { exec("ROLLBACK"); }
    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The stored integer of key, or -1.
    long long stored(const std::string& key) {
        // If the statement cannot be prepared, stmt stays null; SQLite then refuses the bind and
        // the step, and the result stays -1. A key stored as -1 looks the same as an absent one,
        // so the tests compare with positive values.
        sqlite3_stmt* stmt = nullptr;
        long long value = -1;
        sqlite3_prepare_v2(db_, "SELECT ival FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        // An unfinished statement would keep its read transaction open and stop sqlite3_close from
        // closing the connection.
        sqlite3_finalize(stmt);
        return value;
    }
    // Counts rows, not distinct keys, so a save that added a second row for a key would show here.
    long long rows() {
        sqlite3_stmt* stmt = nullptr;
        long long n = -1;
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

// Follows Current_Money through three states: 100 is saved before the lock, 250 belongs to the
// save that has to wait, and 40 exists in memory only. Once the lock is gone the file must show
// 250, and 40 only after another save.
TEST(Prefs_Faults, ALockedStoreIsSavedByTheSaverWithTheValuesOfThatSave) {
    Temp_Dir dir;
    Prefs prefs;
    prefs.open(dir.path());
    prefs.write_int("Current_Money", 100);
    ASSERT_TRUE(prefs.save());
    ASSERT_TRUE(prefs.wait_saved());

    Other_Program other(prefs.file());
    Log_Capture log("prefs");
    ASSERT_TRUE(other.hold());
    prefs.write_int("Current_Money", 250);
    prefs.write_int("IsPurchase_Racket_2", 1);
    prefs.save();
    // The wait has to come back with false while the lock is held; if it blocked until success,
    // the test would hang, since the lock is released further down by this same thread.
    EXPECT_FALSE(prefs.wait_saved());
    EXPECT_TRUE(prefs.save_waiting());
    EXPECT_FALSE(prefs.save()) << "the caller hears that its values are not on disk yet";
    // Written after the save: not part of it.
    prefs.write_int("Current_Money", 40);
    // The saver keeps trying while the frames go on.
    for (int frame = 0; frame < 40; ++frame) {
        // Forty rounds of 20 ms keep the lock for at least 0.8 seconds, long enough for repeated
        // tries, so the single log line checked below is a real limit on repetition.
        prefs.poll();
        usleep(20000);
    }
    EXPECT_TRUE(prefs.save_waiting());
    EXPECT_EQ(prefs.read_int("Current_Money", 0), 40);
    EXPECT_EQ(count_with(log, "held by another program"), 1) << "said once, however often it tries";

    other.let_go();
    EXPECT_TRUE(prefs.wait_saved());
    EXPECT_FALSE(prefs.save_waiting());
    EXPECT_EQ(count_with(log, "saved " + prefs.file().string() + " again"), 1);
    // The held save whole, and nothing written after it.
    EXPECT_EQ(other.stored("Current_Money"), 250);
    EXPECT_EQ(other.stored("IsPurchase_Racket_2"), 1);

    // This save takes the value written while the earlier one was waiting, so the file moves from
    // 250 to 40.
    ASSERT_TRUE(prefs.save());
    ASSERT_TRUE(prefs.wait_saved());
    EXPECT_EQ(other.stored("Current_Money"), 40);
}

// Covers the two ways a waiting save can end without a frame: the lock goes while the engine is
// idle, or the engine is destroyed with the save still pending.
TEST(Prefs_Faults, ALockedSaveGetsThroughWithoutTheFramesAndTheLastChanceIsAtClose) {
    Temp_Dir dir;
    Log_Capture log("prefs");
    const fs::path file = dir.path() / "prefs.sqlite";
    {
        Engine_Options options;
        options.data_dir = dir.path();
        Engine engine(options);
        Prefs& prefs = engine.prefs();
        Other_Program other(file);
        ASSERT_TRUE(other.hold());
        prefs.write_int("Current_Money", 700);
        prefs.save();
        for (int frame = 0; frame < 60; ++frame) engine.frame(1.0f / 60.0f);
        // Up to 200 sleeps of 10 ms follow, about two seconds, and they end early once 700 is seen
        // through the second connection. Neither poll() nor wait_saved() is called in that loop,
        // so they cannot be what pushed the save through.
        other.let_go();
        // No frame runs: the saver tries again on its own.
        for (int n = 0; n < 200 && other.stored("Current_Money") != 700; ++n) usleep(10000);
        EXPECT_EQ(other.stored("Current_Money"), 700);
        EXPECT_TRUE(prefs.wait_saved());

        // Locked again when the game closes: the store waits for it then, as leaving is no frame.
        ASSERT_TRUE(other.hold());
        prefs.write_int("Current_Money", 900);
        prefs.save();
        EXPECT_FALSE(prefs.wait_saved());
        // The lock must go before the scope ends. Locals are destroyed in reverse order, so other
        // closes its connection first and then the engine goes, which is the last moment at which
        // 900 can be written.
        other.let_go();
    }
    Other_Program after(file);
    EXPECT_EQ(after.stored("Current_Money"), 900);
}

// Tables a hand edit can leave behind. Each holds Current_Money twice, the newer row last.
struct Damaged_Table {
    const char* what;
    const char* sql;
};

TEST(Prefs_Faults, TablesThatHoldAKeyTwiceAreRebuiltWithTheNewestRow) {
    // SQLite treats a blob and a text as different values even when their bytes agree, so the
    // second table accepts both rows in spite of its primary key. A look at the schema alone would
    // not find that duplicate.
    const Damaged_Table cases[] = {
        {"no primary key",
         "CREATE TABLE prefs(key TEXT, kind INTEGER, ival INTEGER, rval REAL);"
         "INSERT INTO prefs VALUES('Current_Money', 0, 100, NULL), ('Voice_Type', 0, 1, NULL),"
         "('Current_Money', 0, 250, NULL);"},
        {"a key stored as a blob",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, rval REAL);"
         "INSERT INTO prefs VALUES('Current_Money', 0, 100, NULL), ('Voice_Type', 0, 1, NULL),"
         "(CAST('Current_Money' AS BLOB), 0, 250, NULL);"},
    };
    for (const Damaged_Table& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Dir dir;
        const fs::path file = dir.path() / "prefs.sqlite";
        {
            // The scope closes the editor's connection before the store opens the file.
            Other_Program editor(file);
            ASSERT_TRUE(editor.exec(c.sql));
        }
        Log_Capture log("prefs");
        {
            Prefs prefs;
            prefs.open(dir.path());
            EXPECT_TRUE(prefs.persistent());
            EXPECT_EQ(prefs.read_int("Current_Money", 0), 250);
            EXPECT_EQ(prefs.read_int("Voice_Type", 0), 1);
            EXPECT_EQ(count_with(log, "damaged table"), 1);
            // Saves 300, 301 and 302 in turn. Leaving the scope closes the store, so the checks
            // below read its final state: two rows, Current_Money at 302 and Voice_Type.
            for (int n = 0; n < 3; ++n) {
                prefs.write_int("Current_Money", 300 + n);
                ASSERT_TRUE(prefs.save());
            }
        }
        Other_Program after(file);
        EXPECT_EQ(after.rows(), 2) << "saves replace rows, they do not add them";
        EXPECT_EQ(after.stored("Current_Money"), 302);
        // The file as found is kept beside.
        int copies = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
            copies += e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
        EXPECT_EQ(copies, 1);

        // Clears the line logged by the first open, so the count below belongs to the second open
        // alone.
        log.clear();
        Prefs again;
        again.open(dir.path());
        EXPECT_EQ(again.read_int("Current_Money", 0), 302);
        EXPECT_EQ(count_with(log, "damaged table"), 0) << "repaired once for good";
    }
}

// A WITHOUT ROWID table has no rowid to query, so a search for duplicates that relies on rowids
// would fail on it. Here the table holds one row per key and must be taken as it is, without a
// repair.
TEST(Prefs_Faults, ATableWithoutRowidsKeyedByItsKeysIsSound) {
    Temp_Dir dir;
    {
        Other_Program editor(dir.path() / "prefs.sqlite");
        ASSERT_TRUE(
            editor.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, rval REAL) "
                        "WITHOUT ROWID; INSERT INTO prefs VALUES('Current_Money', 0, 100, NULL);"));
    }
    Log_Capture log("prefs");
    Prefs prefs;
    prefs.open(dir.path());
    EXPECT_EQ(prefs.read_int("Current_Money", 0), 100);
    EXPECT_EQ(count_with(log, "damaged"), 0);
    prefs.write_int("Current_Money", 5);
    EXPECT_TRUE(prefs.save());
}

TEST(Prefs_Faults, AnEmptyFileStartsFromDefaultsAndSaysSo) {
    Temp_Dir dir;
    // Opening the stream creates the file, and the temporary closes it at the end of the
    // statement, which leaves zero bytes.
    std::ofstream(dir.path() / "prefs.sqlite").flush();
    Log_Capture log("prefs");
    Prefs prefs;
    prefs.open(dir.path());
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(count_with(log, "is empty (0 bytes); starting from defaults"), 1);
    prefs.write_int("Current_Money", 5);
    EXPECT_TRUE(prefs.save());
}

// Goes through lock, file size limit and lock again. The first two failures run into each other
// without a successful wait between them, so they share one recovery line, and the second lock has
// its own.
TEST(Prefs_Faults, EachDistinctFailureIsLoggedOnceAndSoIsTheRecovery) {
    Temp_Dir dir;
    Prefs prefs;
    prefs.open(dir.path());
    Other_Program other(prefs.file());
    Log_Capture log("prefs");
    const std::string recovered = "saved " + prefs.file().string() + " again";

    ASSERT_TRUE(other.hold());
    prefs.write_int("Current_Money", 1);
    prefs.save();
    EXPECT_FALSE(prefs.wait_saved());
    // The repeated wait meets the same lock again and must not add a second log line.
    EXPECT_FALSE(prefs.wait_saved());
    other.let_go();

    // A file size limit fails every write as a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited = {};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit tiny = unlimited;
    // Only the soft limit is lowered, so it can be raised again without privileges. With SIGXFSZ
    // ignored, a write past the limit returns an error; by default the signal would end the test
    // process.
    tiny.rlim_cur = 1;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    for (int n = 0; n < 200; ++n) prefs.write_int("Key_" + std::to_string(n), n);
    prefs.save();
    EXPECT_FALSE(prefs.wait_saved());
    EXPECT_FALSE(prefs.wait_saved());
    // The limit applies to the whole process, log and other test files included, so it is lifted
    // before the next wait, which must now succeed without a new save().
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_TRUE(prefs.wait_saved());

    // The same failure after a recovery is news again.
    ASSERT_TRUE(other.hold());
    prefs.write_int("Current_Money", 2);
    prefs.save();
    EXPECT_FALSE(prefs.wait_saved());
    other.let_go();
    EXPECT_TRUE(prefs.wait_saved());
    signal(SIGXFSZ, SIG_DFL);

    // Two lock failures with a recovery between them give 2, the size limit gives 1 although it
    // was met twice, and the two successful waits give 2 recoveries.
    EXPECT_EQ(count_with(log, "held by another program"), 2);
    EXPECT_EQ(count_with(log, "cannot save preferences"), 1);
    EXPECT_EQ(count_with(log, recovered), 2);
    EXPECT_EQ(other.stored("Current_Money"), 2);
    EXPECT_EQ(other.stored("Key_199"), 199);
}

}  // namespace
}  // namespace deuce
