#pragma once
// Persistent key-value preferences: 32-bit integers and reals by text key.
//
// Every key is loaded into memory when the store opens; reads never touch the disk. Writes change the
// memory copy and are held until save(), which commits all of them in one transaction, so a crash at
// any moment loses at most the writes not yet saved and never leaves a mix of two saves.
//
// Keys are case-sensitive. A key holds one kind of value: read_int of a key stored as a real returns the
// fallback, and read_float of a key stored as an integer returns the fallback, exactly as for an absent
// key. Writing a key with the other kind replaces its value and its kind.
//
// The store never throws and never stops the game. A file that is not a readable database is moved
// aside to "prefs.sqlite.corrupt-<unix time>" and the store starts empty; a table that holds a key
// twice (no primary key, keys stored as blobs) is copied there and rebuilt with the newest row of each
// key; a data directory that cannot be written leaves the store working in memory for the session
// (persistent() is false). A store that another program holds locked is not waited for in a frame:
// the save is tried again every few frames (retry_locked_save) with the values as they were at that
// save, and at the latest when the store closes. All of it is logged under the tag "prefs", each
// distinct failure once, and the recovery.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace deuce {

// The values a stored integer may take, and what a value outside them is taken as.
struct Int_Range {
    int lo;
    int hi;
    int below;  // for a stored value under lo
    int above;  // for a stored value over hi
};

class Prefs {
public:
    // Memory-only until open() or open_in_memory(); save() then refuses, as nothing says where to write.
    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens or creates "prefs.sqlite" in dir, creating dir if needed. Drops anything held before.
    void open(const std::filesystem::path& dir);
    // No file at all (tests and tools); save() succeeds without writing anything.
    void open_in_memory();

    int read_int(std::string_view key, int fallback) const;
    float read_float(std::string_view key, float fallback) const;
    // read_int(key, absent), taken as range.below or range.above when outside [lo, hi]; such a value
    // is logged as a warning under tag the first time `logged` is false, and `logged` is then set.
    int read_int_in_range(std::string_view key, int absent, const Int_Range& range, const char* tag,
                          bool& logged) const;
    // Held in memory until save().
    void write_int(std::string_view key, int value);
    void write_float(std::string_view key, float value);

    // Makes every held write durable at once. False when it cannot (memory-only, read-only, full disk
    // or locked by another program); the writes then stay held, so a later save retries them. Each
    // distinct failure is logged once until a save succeeds again.
    bool save();
    // Called once a frame: a save that found the store locked is tried again every few frames.
    // Cheap when nothing waits.
    void retry_locked_save();
    // A save found the store locked and has not got through yet.
    bool save_waiting() const { return retry_pending_; }

    bool has_key(std::string_view key) const;
    // Takes room for a few keys not yet held, so that their first writes in the frames that follow
    // allocate nothing. Done at open; the engine does it again at each scene load.
    void make_room();
    // False when the values live in memory only: opened in memory, never opened, or after a failure.
    bool persistent() const;
    // Where the database file is, or would be after a failure; empty for a store kept in memory.
    const std::filesystem::path& file() const;

private:
    struct Entry {
        std::string key;
        bool is_real = false;
        int i = 0;
        float f = 0.0f;
        bool dirty = false;  // written since the last save() call
        // The value as of a save() that has not committed yet (the store was locked or the disk full).
        bool held = false;
        bool held_is_real = false;
        int held_i = 0;
        float held_f = 0.0f;
    };
    enum class Mode { Unopened, Memory, Fallback, File };
    enum class Open_Result { Ok, Unreadable, Unavailable };

    static bool entry_before(const Entry& entry, std::string_view key);
    const Entry* find(std::string_view key) const;
    Entry& find_or_insert(std::string_view key);
    void close();
    Open_Result open_file(std::string& reason);
    // Rows sorted by key; of a key held twice the newest row, the others counted in duplicates.
    static int load_rows(sqlite3* db, std::vector<Entry>& out, int& duplicates);
    // What is wrong with the table's keys, empty when nothing is.
    static int table_damage(sqlite3* db, int duplicates, std::string& damage);
    int repair_table(sqlite3* db, const std::vector<Entry>& entries, const std::string& damage, std::string& reason);
    static int insert_row(sqlite3_stmt* stmt, const std::string& key, const Entry& value);
    bool commit_held();
    void load_read_only();
    std::filesystem::path aside_name() const;
    bool set_aside(const std::string& reason);
    // True the first time a failure (an extended SQLite code) happens since the last good save.
    bool first_failure_of_kind(int code);

    std::vector<Entry> entries_;           // sorted by key
    std::vector<std::string> spare_keys_;  // reserved, taken by new keys
    Mode mode_ = Mode::Unopened;
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    static constexpr int k_logged_codes = 16;
    int logged_codes_[k_logged_codes] = {};
    int logged_count_ = 0;
    bool failed_since_success_ = false;
    bool retry_pending_ = false;  // the last save found the store locked
    int retry_wait_ = 0;          // frames since the last try
};

}  // namespace deuce
