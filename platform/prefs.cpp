#include "platform/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <system_error>

#include "platform/log.h"

namespace deuce {
namespace {

const char* const k_tag = "prefs";
const char* const k_file_name = "prefs.sqlite";
const int k_kind_int = 0;
const int k_kind_real = 1;
// Opening (before the first frame) and the last save at exit wait this long for another process
// holding the file, a second instance say.
const int k_busy_timeout_ms = 2000;
// A save in a frame waits no longer than this; a store still locked then is saved in later frames.
const int k_save_busy_timeout_ms = 2;
// Frames between two tries of a save that found the store locked.
const int k_retry_frames = 15;

const char* const k_insert_sql = "INSERT OR REPLACE INTO prefs(key, kind, ival, rval) VALUES(?1, ?2, ?3, ?4)";
const char* const k_create_sql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, rval REAL)";

bool means_locked(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Codes that mean the file itself is bad, as opposed to the place around it (permissions, disk, locks).
bool means_unreadable(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_MISMATCH || primary == SQLITE_SCHEMA;
}

// Runs one statement to completion, keeping the first text column of the first row when asked.
int run(sqlite3* db, const char* sql, std::string* first_text = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && first_text) {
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

std::filesystem::path with_suffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

}  // namespace

Prefs::Prefs() = default;

Prefs::~Prefs() {
    // A save that waited for a lock gets one last, longer chance: leaving is not a frame.
    if (retry_pending_ && db_) {
        sqlite3_busy_timeout(db_, k_busy_timeout_ms);
        commit_held();
    }
    size_t unsaved = 0;
    for (const Entry& entry : entries_) unsaved += entry.dirty || entry.held ? 1 : 0;
    if (unsaved > 0 && mode_ == Mode::File) log_info(k_tag, "closing with %zu unsaved writes", unsaved);
    close();
}

void Prefs::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Prefs::open_in_memory() {
    close();
    entries_.clear();
    file_.clear();
    logged_count_ = 0;
    failed_since_success_ = false;
    retry_pending_ = false;
    retry_wait_ = 0;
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
    if (std::filesystem::is_regular_file(file_, ec) && std::filesystem::file_size(file_, ec) == 0 && !ec)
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
    if (rc == SQLITE_OK) rc = run(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &has_table);
    if (rc == SQLITE_OK && has_table != "0") rc = load_rows(db, loaded, duplicates);
    // A hand-edited table may have lost its primary key or hold keys as blobs: such a table holds a
    // key twice (read in no fixed order) and every save would add rows to it.
    std::string damage;
    if (rc == SQLITE_OK && has_table != "0") rc = table_damage(db, duplicates, damage);
    if (rc == SQLITE_OK) rc = run(db, "PRAGMA journal_mode=WAL", &journal_mode);
    if (rc == SQLITE_OK) rc = run(db, "PRAGMA synchronous=FULL");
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
    // A save in a frame must not wait long for another process.
    sqlite3_busy_timeout(db, k_save_busy_timeout_ms);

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
        rc = insert_row(stmt, entries[n].key, entries[n]);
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

bool Prefs::entry_before(const Entry& entry, std::string_view key) { return std::string_view(entry.key) < key; }

const Prefs::Entry* Prefs::find(std::string_view key) const {
    std::vector<Entry>::const_iterator it = std::lower_bound(entries_.begin(), entries_.end(), key, entry_before);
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
    return *entries_.insert(it, std::move(entry));
}

void Prefs::make_room() {
    constexpr std::size_t spare_keys = 16;  // more than any scene of the game writes anew
    constexpr std::size_t key_length = 48;
    entries_.reserve(entries_.size() + spare_keys);
    spare_keys_.resize(spare_keys);
    for (std::string& key : spare_keys_) key.reserve(key_length);
}

int Prefs::read_int(std::string_view key, int fallback) const {
    const Entry* entry = find(key);
    return entry && !entry->is_real ? entry->i : fallback;
}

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

int Prefs::insert_row(sqlite3_stmt* stmt, const std::string& key, const Entry& value) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value.is_real) {
        sqlite3_bind_int(stmt, 2, k_kind_real);
        sqlite3_bind_null(stmt, 3);
        sqlite3_bind_double(stmt, 4, static_cast<double>(value.f));
    } else {
        sqlite3_bind_int(stmt, 2, k_kind_int);
        sqlite3_bind_int64(stmt, 3, value.i);
        sqlite3_bind_null(stmt, 4);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool Prefs::save() {
    switch (mode_) {
        case Mode::Unopened:
            if (first_failure_of_kind(SQLITE_MISUSE))
                log_error(k_tag, "save before the store was opened; nothing saved");
            return false;
        case Mode::Memory:
            for (Entry& entry : entries_) entry.dirty = false;
            return true;
        case Mode::Fallback:
            // Reported when the store opened.
            return false;
        case Mode::File:
            break;
    }
    // This save holds every write since the last one, over what a save still waiting held: the
    // values as they are now, so writes made after this call wait for the next save.
    for (Entry& entry : entries_) {
        if (!entry.dirty) continue;
        entry.dirty = false;
        entry.held = true;
        entry.held_is_real = entry.is_real;
        entry.held_i = entry.i;
        entry.held_f = entry.f;
    }
    return commit_held();
}

void Prefs::retry_locked_save() {
    if (!retry_pending_ || ++retry_wait_ < k_retry_frames) return;
    retry_wait_ = 0;
    commit_held();
}

bool Prefs::commit_held() {
    const bool any_held = std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.held; });
    if (!any_held) {
        retry_pending_ = false;
        return true;
    }

    sqlite3_stmt* stmt = nullptr;
    int rc = run(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, k_insert_sql, -1, &stmt, nullptr);
    for (size_t n = 0; rc == SQLITE_OK && n < entries_.size(); ++n) {
        const Entry& entry = entries_[n];
        if (!entry.held) continue;
        Entry value;
        value.is_real = entry.held_is_real;
        value.i = entry.held_i;
        value.f = entry.held_f;
        rc = insert_row(stmt, entry.key, value);
    }
    if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        const std::string detail = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
        const bool locked = means_locked(rc);
        if (locked && !retry_pending_) retry_wait_ = 0;
        retry_pending_ = locked;
        if (first_failure_of_kind(rc)) {
            if (locked)
                log_warning(k_tag,
                            "%s is held by another program (%s); the values are kept in memory and saved as soon "
                            "as it lets go",
                            file_.c_str(), detail.c_str());
            else
                log_error(k_tag, "cannot save preferences to %s: %s; changes are kept in memory and saved again later",
                          file_.c_str(), detail.c_str());
        }
        return false;
    }
    sqlite3_finalize(stmt);
    for (Entry& entry : entries_) entry.held = false;
    if (failed_since_success_) log_info(k_tag, "saved %s again after an earlier failure", file_.c_str());
    failed_since_success_ = false;
    retry_pending_ = false;
    // A later failure, even of a kind seen before, is news again.
    logged_count_ = 0;
    return true;
}

}  // namespace deuce
