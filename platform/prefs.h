#pragma once
// Persistent key-value preferences: 32-bit integers and reals by text key.
//
// Every key is loaded into memory when the store opens; reads never touch the disk. Writes change the
// memory copy and are held until save(), which hands all of them to the store's saver: a thread of
// its own with the file's connection (in the page, which has no threads, a browser task just after
// the frame), so no frame waits for the disk. The saver commits each save whole in one transaction,
// several waiting saves together in one, so a kill at any moment leaves the last committed save or a
// later one, never half of one. wait_saved() tells when everything handed over is on disk.
//
// Keys are case-sensitive. A key holds one kind of value: read_int of a key stored as a real returns the
// fallback, and read_float of a key stored as an integer returns the fallback, exactly as for an absent
// key. Writing a key with the other kind replaces its value and its kind.
//
// The store never throws and never stops the game. A file that is not a readable store (not a
// database, a damaged one, a `prefs` that is no table) is moved aside to
// "prefs.sqlite.corrupt-<unix time>" and the store starts empty; a table that holds a key twice (no
// primary key, keys stored as blobs) is copied there and rebuilt with the newest row of each key; a
// data directory that cannot be written leaves the store working in memory for the session
// (persistent() is false). A save that fails (another program holds the file locked, the disk is
// full) keeps its values; the saver tries again a little later and with every new save, and at the
// latest when the store closes. The write-ahead log is emptied into the file after every commit and
// kept under a size limit, so a nearly full disk is not filled by it. All of it is logged under the
// tag "prefs" (from the game's own thread, in poll()), each distinct failure once, and the recovery.
#include <cstdint>
#include <filesystem>
#include <memory>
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

    // Hands every write since the last save to the saver, to be committed at once; returns without
    // waiting for the disk. False when the writes cannot be kept for now (memory-only, read-only, or
    // the saver's last try failed: full disk, locked by another program); they then stay handed over
    // and go to disk with the next try that gets through. Allocates nothing once the keys are known.
    bool save();
    // Waits until everything handed over is on disk (true), or until a try of the saver made after
    // this call failed or timeout_ms passed (false). For leaving, tools and tests, never in a frame.
    // True at once for a store in memory.
    bool wait_saved(int timeout_ms = 10000);
    // Called once a frame: logs what the saver met since the last call. Cheap when it met nothing new.
    void poll();
    // A save failed and waits to be tried again.
    bool save_waiting() const;
    // Calls of save() that handed writes over since the store opened.
    long save_count() const { return save_count_; }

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
    };
    struct Saver;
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
    void load_read_only();
    std::filesystem::path aside_name() const;
    bool set_aside(const std::string& reason);
    // Logs a failure or a recovery the saver reported.
    void report(int code, const std::string& detail);
    // True the first time a failure (an extended SQLite code) happens since the last good save.
    bool first_failure_of_kind(int code);

    std::vector<Entry> entries_;           // sorted by key
    std::vector<std::string> spare_keys_;  // reserved, taken by new keys
    Mode mode_ = Mode::Unopened;
    sqlite3* db_ = nullptr;  // only until the saver takes it
    std::unique_ptr<Saver> saver_;
    std::filesystem::path file_;
    static constexpr int k_logged_codes = 16;
    int logged_codes_[k_logged_codes] = {};
    int logged_count_ = 0;
    bool failed_since_success_ = false;
    long save_count_ = 0;
};

}  // namespace deuce
