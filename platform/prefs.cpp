#include "platform/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define DEUCE_NO_THREADS 1
#endif
#include <condition_variable>
#include <mutex>
#ifndef DEUCE_NO_THREADS
#include <thread>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/log.h"

namespace deuce {
namespace {

const char* const k_tag = "prefs";
const char* const k_file_name = "prefs.sqlite";
const int k_kind_int = 0;
const int k_kind_real = 1;
// Opening (before the first frame) and the last save at exit wait this long for another program
// holding the file.
const int k_busy_timeout_ms = 2000;
// The saver's own tries wait no longer, so that a new save or the close is not held up for long.
const int k_saver_busy_timeout_ms = 250;
// Between two tries of a save that failed, unless a new save comes first.
const int k_retry_locked_ms = 250;
const int k_retry_failed_ms = 1000;
// The write-ahead log is emptied after every commit; should that not happen (a reader holds it), it
// is cut back to this size at the next commit instead of growing on.
const char* const k_journal_limit_sql = "PRAGMA journal_size_limit=65536";

const char* const k_insert_sql = "INSERT OR REPLACE INTO prefs(key, kind, ival, rval) VALUES(?1, ?2, ?3, ?4)";
const char* const k_create_sql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, rval REAL)";

bool means_full(int code) { return (code & 0xff) == SQLITE_FULL; }

bool means_locked(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Codes that mean the file itself is bad, as opposed to the place around it (permissions, disk, locks).
bool means_unreadable(int code) {
    // Extended result codes carry the primary code in their low byte: 267 is 0x10B, and 0x0B is
    // 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    // SQLITE_ERROR belongs here because a prefs table lacking an expected column fails to prepare
    // with that code.
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_MISMATCH || primary == SQLITE_SCHEMA;
}

// Runs one statement to completion, keeping the first text column of the first row when asked.
int run(sqlite3* db, const char* sql, std::string* first_text = nullptr) {
    // Returns SQLITE_OK once the statement has finished, so callers can chain calls on a single
    // rc. Later rows are stepped through and dropped.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && first_text) {
            // The text belongs to the statement and goes stale at the next step, so it is copied
            // now. A NULL column becomes an empty string.
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *first_text = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Makes a path safe inside a "file:" address, where '?', '#' and '%' have meanings.
std::string file_uri(const std::filesystem::path& file) {
    // A '#' is 0x23, so "/a#b" becomes "file:/a%23b". Other bytes pass through unchanged.
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '?' || c == '#' || c == '%') {
            const char* digits = "0123456789ABCDEF";
            uri += '%';
            uri += digits[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += digits[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri;
}

// Appends with +=, since the / operator would start a new path component: "prefs.sqlite" and
// "-wal" give "prefs.sqlite-wal".
std::filesystem::path with_suffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// The values of one key as handed to the saver.
struct Queued {
    std::string key;
    bool is_real = false;
    int i = 0;
    float f = 0.0f;
    bool queued = false;     // handed over and not yet on disk
    std::uint64_t save = 0;  // the save that last handed it over
};

int insert_row(sqlite3_stmt* stmt, const std::string& key, bool is_real, int i, float f) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (is_real) {
        sqlite3_bind_int(stmt, 2, k_kind_real);
        sqlite3_bind_null(stmt, 3);
        sqlite3_bind_double(stmt, 4, static_cast<double>(f));
    } else {
        sqlite3_bind_int(stmt, 2, k_kind_int);
        sqlite3_bind_int64(stmt, 3, i);
        sqlite3_bind_null(stmt, 4);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Empties the write-ahead log into the file and cuts it to nothing. Another reader of the file
// can keep it from finishing; the journal size limit then bounds the log instead.
void checkpoint(sqlite3* db) { sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr); }

}  // namespace

// Commits what save() hands over, on a thread of its own, with the connection the store opened
// (nothing else touches it once the saver has it). It never logs: the log belongs to the game's
// thread, which hears of failures and recoveries through poll().
struct Prefs::Saver {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    std::vector<Queued> batch;  // the saver's own copy of one try
    std::size_t batch_size = 0;
    bool threaded = false;
#ifndef DEUCE_NO_THREADS
    std::thread thread;
#endif
    std::mutex mutex;
    std::condition_variable wake;     // a save, a hurry or the stop
    std::condition_variable settled;  // a try finished
    // Guarded by mutex from here on.
    std::vector<Queued> queue;  // sorted by key: every key handed over since the store opened
    std::vector<std::string> spare_keys;
    std::uint64_t handed = 0;     // saves handed over
    std::uint64_t committed = 0;  // every save up to this one is on disk
    std::uint64_t tries = 0;      // tries finished
    int last_code = SQLITE_OK;    // of the latest try
    int news_code = SQLITE_OK;    // the first failure since poll() last looked
    std::string news_detail;
    bool hurry = false;  // someone waits: no pause before the next try
    bool stop = false;
    std::atomic<bool> news{false};
    std::atomic<bool> failing{false};
#ifdef __EMSCRIPTEN__
    bool task_due = false;
    bool orphaned = false;  // the store went while a task was due; the task deletes the saver
#endif

    // The queue's entry for key, made when new (from a spare key, so without allocating).
    Queued& slot(const std::string& key) {
        std::vector<Queued>::iterator it = std::lower_bound(
            queue.begin(), queue.end(), key, [](const Queued& q, const std::string& k) { return q.key < k; });
        if (it != queue.end() && it->key == key) return *it;
        Queued q;
        if (!spare_keys.empty() && key.size() <= spare_keys.back().capacity()) {
            q.key.swap(spare_keys.back());
            spare_keys.pop_back();
        }
        q.key.assign(key);
        return *queue.insert(it, std::move(q));
    }

    // Runs one of the saver's statements, prepared once and kept.
    int step(sqlite3_stmt*& stmt, const char* sql) {
        if (!stmt) {
            const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int try_commit(std::string& detail) {
        int rc = step(begin, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK && !insert) rc = sqlite3_prepare_v2(db, k_insert_sql, -1, &insert, nullptr);
        for (std::size_t n = 0; rc == SQLITE_OK && n < batch_size; ++n) {
            const Queued& q = batch[n];
            rc = insert_row(insert, q.key, q.is_real, q.i, q.f);
        }
        if (rc == SQLITE_OK) rc = step(commit, "COMMIT");
        if (rc != SQLITE_OK) {
            detail = sqlite3_errmsg(db);
            if (!sqlite3_get_autocommit(db)) step(rollback, "ROLLBACK");
        }
        return rc;
    }

    // Commits everything handed over so far in one transaction. Called with the lock held; lets go
    // of it while the disk works, so save() never waits for more than the copy.
    void attempt(std::unique_lock<std::mutex>& lock) {
        const std::uint64_t upto = handed;
        batch_size = 0;
        for (const Queued& q : queue) {
            if (!q.queued) continue;
            if (batch_size == batch.size()) batch.emplace_back();
            Queued& b = batch[batch_size++];
            b.key.assign(q.key);
            b.is_real = q.is_real;
            b.i = q.i;
            b.f = q.f;
        }
        hurry = false;
        lock.unlock();
        std::string detail;
        int rc = SQLITE_OK;
        if (batch_size > 0) {
            rc = try_commit(detail);
            if (means_full(rc)) {
                // The failed try may have grown the log: emptying it can give back the room it needs.
                checkpoint(db);
                detail.clear();
                rc = try_commit(detail);
            }
            if (rc == SQLITE_OK) checkpoint(db);
        }
        lock.lock();
        ++tries;
        last_code = rc;
        if (rc == SQLITE_OK) {
            committed = std::max(committed, upto);
            for (Queued& q : queue)
                if (q.queued && q.save <= upto) q.queued = false;
        } else if (news_code == SQLITE_OK) {
            news_code = rc;
            news_detail.swap(detail);
        }
        failing.store(rc != SQLITE_OK, std::memory_order_release);
        news.store(true, std::memory_order_release);
    }

#ifndef DEUCE_NO_THREADS
    void run_thread() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || handed > committed; });
            if (stop) break;
            attempt(lock);
            settled.notify_all();
            if (last_code != SQLITE_OK) {
                // A little later, or at once for a new save or someone waiting.
                const std::uint64_t seen = handed;
                const int pause_ms = means_locked(last_code) ? k_retry_locked_ms : k_retry_failed_ms;
                wake.wait_for(lock, std::chrono::milliseconds(pause_ms),
                              [this, seen] { return stop || hurry || handed > seen; });
                if (stop) break;
            }
        }
        // Leaving is no frame: a save still waiting gets one last, longer chance.
        if (handed > committed) {
            sqlite3_busy_timeout(db, k_busy_timeout_ms);
            attempt(lock);
        }
        settled.notify_all();
    }
#endif

#ifdef __EMSCRIPTEN__
    // The page has no threads: each try is a browser task of its own, just after the frame.
    void schedule(int delay_ms) {
        if (task_due) return;
        task_due = true;
        emscripten_async_call(&Saver::task, this, delay_ms);
    }
    static void task(void* arg) {
        Saver* saver = static_cast<Saver*>(arg);
        saver->task_due = false;
        if (saver->orphaned) {
            delete saver;
            return;
        }
        std::unique_lock<std::mutex> lock(saver->mutex);
        if (saver->handed > saver->committed) saver->attempt(lock);
        if (saver->last_code != SQLITE_OK && saver->handed > saver->committed)
            saver->schedule(means_locked(saver->last_code) ? k_retry_locked_ms : k_retry_failed_ms);
    }
#endif

    // False only where a thread was wanted and none could be had; the page's tasks stand in for one.
    bool start() {
#ifndef DEUCE_NO_THREADS
        try {
            thread = std::thread([this] { run_thread(); });
            threaded = true;
        } catch (const std::system_error&) {
            threaded = false;
        }
        return threaded;
#else
        return true;
#endif
    }

    // After a save() handed something over.
    void kick() {
        if (threaded) {
            wake.notify_one();
            return;
        }
#ifdef __EMSCRIPTEN__
        schedule(0);
#else
        std::unique_lock<std::mutex> lock(mutex);
        attempt(lock);
#endif
    }

    // Waits for what is handed over; see Prefs::wait_saved.
    bool wait(int timeout_ms) {
        std::unique_lock<std::mutex> lock(mutex);
        const std::uint64_t target = handed;
        if (committed >= target) return true;
        if (!threaded) {
            attempt(lock);
            return committed >= target;
        }
        const std::uint64_t tries_before = tries;
        hurry = true;
        wake.notify_one();
        settled.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this, target, tries_before] {
            return committed >= target || (tries > tries_before && last_code != SQLITE_OK);
        });
        return committed >= target;
    }

    // The last try, then the connection closes. True when the saver may be deleted now.
    bool shut_down() {
#ifndef DEUCE_NO_THREADS
        if (threaded) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            wake.notify_one();
            thread.join();
        }
#endif
        if (!threaded) {
            std::unique_lock<std::mutex> lock(mutex);
            if (handed > committed) {
                sqlite3_busy_timeout(db, k_busy_timeout_ms);
                attempt(lock);
            }
        }
        sqlite3_stmt* const statements[] = {insert, begin, commit, rollback};
        for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
        insert = begin = commit = rollback = nullptr;
        sqlite3_close_v2(db);
        db = nullptr;
#ifdef __EMSCRIPTEN__
        if (task_due) {
            orphaned = true;
            return false;
        }
#endif
        return true;
    }

    std::size_t unsaved() {
        std::lock_guard<std::mutex> lock(mutex);
        std::size_t n = 0;
        for (const Queued& q : queue) n += q.queued ? 1 : 0;
        return n;
    }
};

Prefs::Prefs() = default;

Prefs::~Prefs() { close(); }

void Prefs::close() {
    if (saver_) {
        const bool deletable = saver_->shut_down();
        poll();
        size_t unsaved = saver_->unsaved();
        for (const Entry& entry : entries_) unsaved += entry.dirty ? 1 : 0;
        if (unsaved > 0) log_info(k_tag, "closing with %zu unsaved writes", unsaved);
        if (!deletable) static_cast<void>(saver_.release());
        saver_.reset();
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Prefs::open_in_memory() {
    close();
    entries_.clear();
    file_.clear();
    logged_count_ = 0;
    failed_since_success_ = false;
    save_count_ = 0;
    mode_ = Mode::Memory;
    make_room();
}

void Prefs::open(const std::filesystem::path& dir) {
    open_in_memory();
    mode_ = Mode::Fallback;
    file_ = dir / k_file_name;

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log_error(k_tag, "cannot create the data directory %s (%s); preferences last for this session only",
                  dir.c_str(), ec.message().c_str());
        return;
    }

    // SQLite takes an empty file for an empty store; the player should still hear that it was.
    const bool is_file = std::filesystem::is_regular_file(file_, ec);
    const std::uintmax_t bytes = is_file ? std::filesystem::file_size(file_, ec) : 0;
    if (is_file && !ec && bytes == 0)
        log_warning(k_tag, "%s is empty (0 bytes); starting from defaults", file_.c_str());

    std::string reason;
    Open_Result result = open_file(reason);
    if (result == Open_Result::Unreadable) {
        if (set_aside(reason)) {
            result = open_file(reason);
        } else {
            result = Open_Result::Unavailable;
        }
    }
    if (result == Open_Result::Ok) {
        saver_ = std::make_unique<Saver>();
        saver_->db = db_;
        db_ = nullptr;
        // Every stored key has its place in the queue from the start, so that only a key new to the
        // store takes room there in a frame, as in entries_.
        saver_->queue.resize(entries_.size());
        for (std::size_t n = 0; n < entries_.size(); ++n) saver_->queue[n].key = entries_[n].key;
        if (!saver_->start())
            log_warning(k_tag, "no thread for the saver; saves are committed in the frame that makes them");
        mode_ = Mode::File;
        make_room();
        log_info(k_tag, "opened %s (%zu keys)", file_.c_str(), entries_.size());
        return;
    }

    // Keep what can still be read, so the session shows the player's real values.
    load_read_only();
    make_room();
    log_error(k_tag, "cannot write %s (%s); preferences last for this session only (%zu keys read)", file_.c_str(),
              reason.c_str(), entries_.size());
}

Prefs::Open_Result Prefs::open_file(std::string& reason) {
    // SQLite takes a file too short for its first page (a single byte, say) for an empty store and
    // writes over it; it is as unreadable as any other file without a database header. A rollback
    // journal beside it may still mend the header, so that case is left to SQLite.
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file_, ec);
    if (!ec && bytes > 0 && bytes < 512 && !std::filesystem::exists(with_suffix(file_, "-journal"), ec)) {
        static const char magic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
        char header[16] = {};
        std::FILE* in = std::fopen(file_.c_str(), "rb");
        const std::size_t got = in ? std::fread(header, 1, sizeof header, in) : 0;
        if (in) std::fclose(in);
        if (got < sizeof header || std::memcmp(header, magic, sizeof magic) != 0) {
            reason = "a file of " + std::to_string(bytes) + " bytes without a database header";
            return Open_Result::Unreadable;
        }
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return Open_Result::Unavailable;
    }
    sqlite3_busy_timeout(db, k_busy_timeout_ms);
    // SQLite quietly opens a write-protected file read-only; every save would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        reason = "the file is read-only";
        sqlite3_close_v2(db);
        return Open_Result::Unavailable;
    }

    sqlite3_extended_result_codes(db, 1);

    // Everything that could reject the file runs before anything writes to it, so a file set aside
    // is exactly what was found.
    std::string integrity;
    std::string has_table;
    std::string journal_mode;
    std::vector<Entry> loaded;
    int duplicates = 0;
    rc = run(db, "PRAGMA integrity_check", &integrity);
    if (rc == SQLITE_OK && integrity != "ok") {
        reason = "integrity check: " + integrity;
        sqlite3_close_v2(db);
        return Open_Result::Unreadable;
    }
    // A view or an index by the table's name cannot be saved into; it is not this game's store.
    std::string not_table;
    if (rc == SQLITE_OK)
        rc = run(db,
                 "SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE AND type IN ('view', 'index') "
                 "LIMIT 1",
                 &not_table);
    if (rc == SQLITE_OK && !not_table.empty()) {
        reason = "its prefs is " + std::string(not_table == "index" ? "an index" : "a view") + ", not a table";
        sqlite3_close_v2(db);
        return Open_Result::Unreadable;
    }
    if (rc == SQLITE_OK) rc = run(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &has_table);
    if (rc == SQLITE_OK && has_table != "0") rc = load_rows(db, loaded, duplicates);
    // A hand-edited table may have lost its primary key or hold keys as blobs: such a table holds a
    // key twice (read in no fixed order) and every save would add rows to it.
    std::string damage;
    if (rc == SQLITE_OK && has_table != "0") rc = table_damage(db, duplicates, damage);
    if (rc == SQLITE_OK) rc = run(db, "PRAGMA journal_mode=WAL", &journal_mode);
    if (rc == SQLITE_OK) rc = run(db, "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) rc = run(db, k_journal_limit_sql);
    if (rc == SQLITE_OK && !damage.empty()) {
        rc = repair_table(db, loaded, damage, reason);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(db);
            return Open_Result::Unavailable;
        }
    }
    if (rc == SQLITE_OK) rc = run(db, k_create_sql);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return means_unreadable(rc) ? Open_Result::Unreadable : Open_Result::Unavailable;
    }
    // Without the write-ahead log a commit is still atomic, only slower; not worth refusing the file.
    if (journal_mode != "wal") log_warning(k_tag, "journal mode is %s, not wal", journal_mode.c_str());
    // A log left large by an earlier run (a full disk, an older version) goes before the first save.
    checkpoint(db);
    sqlite3_busy_timeout(db, k_saver_busy_timeout_ms);

    db_ = db;
    entries_.swap(loaded);
    return Open_Result::Ok;
}

int Prefs::load_rows(sqlite3* db, std::vector<Entry>& out, int& duplicates) {
    sqlite3_stmt* stmt = nullptr;
    // In the order the rows were written, so that of a key held twice the newer row wins. A table
    // without rowids cannot hold a key twice (its primary key is the key) and is read as it comes.
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, rval FROM prefs ORDER BY rowid", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, rval FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(stmt, 0);
        const int key_bytes = sqlite3_column_bytes(stmt, 0);
        const long long kind = sqlite3_column_int64(stmt, 1);
        const int ival_type = sqlite3_column_type(stmt, 2);
        const int rval_type = sqlite3_column_type(stmt, 3);
        const long long ival = sqlite3_column_int64(stmt, 2);
        Entry entry;
        bool good = key != nullptr && sqlite3_column_type(stmt, 1) == SQLITE_INTEGER;
        if (good && kind == k_kind_int) {
            good = ival_type == SQLITE_INTEGER && ival >= INT_MIN && ival <= INT_MAX;
            entry.i = static_cast<int>(ival);
        } else if (good && kind == k_kind_real) {
            good = rval_type == SQLITE_FLOAT || rval_type == SQLITE_INTEGER;
            entry.is_real = true;
            entry.f = static_cast<float>(sqlite3_column_double(stmt, 3));
        } else {
            good = false;
        }
        if (!good) {
            ++skipped;
            continue;
        }
        entry.key.assign(reinterpret_cast<const char*>(key), static_cast<size_t>(key_bytes));
        out.push_back(std::move(entry));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    // Left in the file untouched: a later write of the same key replaces the row.
    if (skipped > 0) log_warning(k_tag, "skipped %d rows that are not a 32-bit integer or a real", skipped);
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Of equal keys the last one read is the newest row.
    std::size_t kept = 0;
    duplicates = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        if (n + 1 < out.size() && out[n + 1].key == out[n].key) {
            ++duplicates;
            continue;
        }
        if (kept != n) out[kept] = std::move(out[n]);
        ++kept;
    }
    out.resize(kept);
    return SQLITE_OK;
}

int Prefs::table_damage(sqlite3* db, int duplicates, std::string& damage) {
    std::string key_is_primary;
    std::string primary_columns;
    std::string not_text;
    int rc = run(db, "SELECT count(*) FROM pragma_table_info('prefs') WHERE name = 'key' AND pk = 1", &key_is_primary);
    if (rc == SQLITE_OK) rc = run(db, "SELECT count(*) FROM pragma_table_info('prefs') WHERE pk > 0", &primary_columns);
    if (rc == SQLITE_OK) rc = run(db, "SELECT count(*) FROM prefs WHERE typeof(key) <> 'text'", &not_text);
    if (rc != SQLITE_OK) return rc;
    std::vector<std::string> found;
    if (key_is_primary != "1" || primary_columns != "1") found.push_back("the table has no primary key on its keys");
    if (not_text != "0") found.push_back(not_text + " keys not stored as text");
    if (duplicates > 0) found.push_back(std::to_string(duplicates) + " older rows of keys held twice");
    damage.clear();
    for (const std::string& f : found) damage += (damage.empty() ? "" : ", ") + f;
    return SQLITE_OK;
}

int Prefs::repair_table(sqlite3* db, const std::vector<Entry>& entries, const std::string& damage,
                        std::string& reason) {
    // The file as found is kept beside, as a file that cannot be read at all would be.
    const std::filesystem::path copy = aside_name();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const std::string name = copy.string();
        sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (rc != SQLITE_OK) {
        reason = std::string("its table is damaged (") + damage + ") and no copy could be kept: " + sqlite3_errmsg(db);
        return rc;
    }
    // One transaction: the table is rebuilt whole or not at all.
    rc = run(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = run(db, "DROP TABLE prefs");
    if (rc == SQLITE_OK) rc = run(db, k_create_sql);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, k_insert_sql, -1, &stmt, nullptr);
    for (std::size_t n = 0; rc == SQLITE_OK && n < entries.size(); ++n)
        rc = insert_row(stmt, entries[n].key, entries[n].is_real, entries[n].i, entries[n].f);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) rc = run(db, "COMMIT");
    if (rc != SQLITE_OK) {
        reason = std::string("its table is damaged (") + damage + ") and could not be rebuilt: " + sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) run(db, "ROLLBACK");
        return rc;
    }
    log_error(k_tag,
              "%s had a damaged table (%s); rebuilt it with the newest row of each key (%zu keys), the file "
              "as found is %s",
              file_.c_str(), damage.c_str(), entries.size(), copy.c_str());
    return SQLITE_OK;
}

void Prefs::load_read_only() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) return;
    // The write-ahead log needs its index file beside the database; in a directory we cannot write,
    // only the immutable open gets past that.
    const std::string plain = file_uri(file_);
    const std::string immutable = plain + "?immutable=1";
    const char* const uris[] = {plain.c_str(), immutable.c_str()};
    for (const char* uri : uris) {
        sqlite3* db = nullptr;
        std::vector<Entry> loaded;
        int rc = sqlite3_open_v2(uri, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        int duplicates = 0;
        if (rc == SQLITE_OK) rc = load_rows(db, loaded, duplicates);
        sqlite3_close_v2(db);
        if (rc == SQLITE_OK) {
            entries_.swap(loaded);
            return;
        }
    }
}

std::filesystem::path Prefs::aside_name() const {
    const std::string stamp = ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::filesystem::path target = with_suffix(file_, stamp);
    std::error_code ec;
    // Two bad files within one second must not overwrite each other.
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(with_suffix(target, "-wal"), ec);
         ++n) {
        target = with_suffix(file_, stamp + "-" + std::to_string(n));
    }
    return target;
}

bool Prefs::set_aside(const std::string& reason) {
    const std::filesystem::path target = aside_name();
    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        log_error(k_tag, "%s is not a readable preference store (%s) and cannot be moved aside (%s)", file_.c_str(),
                  reason.c_str(), ec.message().c_str());
        return false;
    }
    // A log left behind by the bad file must not be replayed into the new one.
    const char* const companions[] = {"-wal", "-journal"};
    for (const char* suffix : companions) {
        const std::filesystem::path companion = with_suffix(file_, suffix);
        if (!std::filesystem::exists(companion, ec)) continue;
        std::filesystem::rename(companion, with_suffix(target, suffix), ec);
        if (ec) std::filesystem::remove(companion, ec);
    }
    std::filesystem::remove(with_suffix(file_, "-shm"), ec);
    log_error(k_tag, "%s is not a readable preference store (%s); moved it to %s and starting from defaults",
              file_.c_str(), reason.c_str(), target.c_str());
    return true;
}

// Compares against a view, so a lookup builds no temporary string.
bool Prefs::entry_before(const Entry& entry, std::string_view key) { return std::string_view(entry.key) < key; }

// The pointer is good until the next insertion, which may shift or reallocate the entries.
const Prefs::Entry* Prefs::find(std::string_view key) const {
    std::vector<Entry>::const_iterator it = std::lower_bound(entries_.begin(), entries_.end(), key, entry_before);
    // lower_bound stops at the first key not less than the one sought, which may be a different
    // key.
    if (it == entries_.end() || it->key != key) return nullptr;
    return &*it;
}

Prefs::Entry& Prefs::find_or_insert(std::string_view key) {
    std::vector<Entry>::iterator it = std::lower_bound(entries_.begin(), entries_.end(), key, entry_before);
    if (it != entries_.end() && it->key == key) return *it;
    Entry entry;
    if (!spare_keys_.empty() && key.size() <= spare_keys_.back().capacity()) {
        entry.key.swap(spare_keys_.back());
        spare_keys_.pop_back();
    }
    entry.key.assign(key);
    Entry& made = *entries_.insert(it, std::move(entry));
    // Its place in the saver's queue is taken now, from the room taken with this one's.
    if (saver_) {
        std::lock_guard<std::mutex> lock(saver_->mutex);
        saver_->slot(made.key);
    }
    return made;
}

void Prefs::make_room() {
    constexpr std::size_t spare_keys = 16;  // more than any scene of the game writes anew
    constexpr std::size_t key_length = 48;
    entries_.reserve(entries_.size() + spare_keys);
    spare_keys_.resize(spare_keys);
    for (std::string& key : spare_keys_) key.reserve(key_length);
    if (!saver_) return;
    std::lock_guard<std::mutex> lock(saver_->mutex);
    saver_->queue.reserve(saver_->queue.size() + spare_keys);
    saver_->spare_keys.resize(spare_keys);
    for (std::string& key : saver_->spare_keys) key.reserve(key_length);
}

int Prefs::read_int(std::string_view key, int fallback) const {
    const Entry* entry = find(key);
    return entry && !entry->is_real ? entry->i : fallback;
}

// The absent value passes through the same range check. With lo 0, hi 3 and above 1, a stored 7 is
// returned as 1, while the entry keeps its 7.
int Prefs::read_int_in_range(std::string_view key, int absent, const Int_Range& range, const char* tag,
                             bool& logged) const {
    const int value = read_int(key, absent);
    if (value >= range.lo && value <= range.hi) return value;
    const int used = value < range.lo ? range.below : range.above;
    if (!logged) {
        logged = true;
        const std::string name(key);
        log_warning(tag, "%s %d is outside %d..%d; using %d", name.c_str(), value, range.lo, range.hi, used);
    }
    return used;
}

float Prefs::read_float(std::string_view key, float fallback) const {
    const Entry* entry = find(key);
    return entry && entry->is_real ? entry->f : fallback;
}

// Marks the entry dirty even when the value is unchanged, so the next save writes it again.
void Prefs::write_int(std::string_view key, int value) {
    Entry& entry = find_or_insert(key);
    entry.is_real = false;
    entry.i = value;
    entry.f = 0.0f;
    entry.dirty = true;
}

void Prefs::write_float(std::string_view key, float value) {
    Entry& entry = find_or_insert(key);
    entry.is_real = true;
    entry.i = 0;
    entry.f = value;
    entry.dirty = true;
}

bool Prefs::has_key(std::string_view key) const { return find(key) != nullptr; }

bool Prefs::persistent() const { return mode_ == Mode::File; }

const std::filesystem::path& Prefs::file() const { return file_; }

bool Prefs::first_failure_of_kind(int code) {
    failed_since_success_ = true;
    for (int n = 0; n < logged_count_; ++n)
        if (logged_codes_[n] == code) return false;
    if (logged_count_ == k_logged_codes) return false;
    logged_codes_[logged_count_++] = code;
    return true;
}

bool Prefs::save() {
    switch (mode_) {
        case Mode::Unopened:
            if (first_failure_of_kind(SQLITE_MISUSE))
                log_error(k_tag, "save before the store was opened; nothing saved");
            return false;
        case Mode::Memory:
            for (Entry& entry : entries_) entry.dirty = false;
            ++save_count_;
            return true;
        case Mode::Fallback:
            // Reported when the store opened.
            return false;
        case Mode::File:
            break;
    }
    // The values as they are now; writes made after this call wait for the next save.
    bool any = false;
    {
        std::lock_guard<std::mutex> lock(saver_->mutex);
        for (Entry& entry : entries_) {
            if (!entry.dirty) continue;
            if (!any) ++saver_->handed;
            any = true;
            entry.dirty = false;
            Queued& q = saver_->slot(entry.key);
            q.is_real = entry.is_real;
            q.i = entry.i;
            q.f = entry.f;
            q.queued = true;
            q.save = saver_->handed;
        }
    }
    if (any) {
        ++save_count_;
        saver_->kick();
    }
    return !saver_->failing.load(std::memory_order_acquire);
}

bool Prefs::wait_saved(int timeout_ms) {
    if (mode_ == Mode::Memory) return true;
    if (mode_ != Mode::File || !saver_) return false;
    const bool done = saver_->wait(timeout_ms);
    poll();
    return done;
}

bool Prefs::save_waiting() const { return saver_ && saver_->failing.load(std::memory_order_acquire); }

void Prefs::poll() {
    if (!saver_ || !saver_->news.load(std::memory_order_acquire)) return;
    int failure = SQLITE_OK;
    int latest = SQLITE_OK;
    std::string detail;
    {
        std::lock_guard<std::mutex> lock(saver_->mutex);
        saver_->news.store(false, std::memory_order_relaxed);
        failure = saver_->news_code;
        saver_->news_code = SQLITE_OK;
        detail.swap(saver_->news_detail);
        latest = saver_->last_code;
    }
    if (failure != SQLITE_OK) report(failure, detail);
    if (latest == SQLITE_OK) report(SQLITE_OK, detail);
}

void Prefs::report(int code, const std::string& detail) {
    if (code == SQLITE_OK) {
        if (failed_since_success_) log_info(k_tag, "saved %s again after an earlier failure", file_.c_str());
        failed_since_success_ = false;
        // A later failure, even of a kind seen before, is news again.
        logged_count_ = 0;
        return;
    }
    if (!first_failure_of_kind(code)) return;
    if (means_locked(code))
        log_warning(k_tag,
                    "%s is held by another program (%s); the values are kept in memory and saved as soon as it "
                    "lets go",
                    file_.c_str(), detail.c_str());
    else
        log_error(k_tag, "cannot save preferences to %s: %s; changes are kept in memory and saved again later",
                  file_.c_str(), detail.c_str());
}

}  // namespace deuce
