/*
 * Stores settings as text in an SQLite table and keeps working when the file is damaged or can't
 * be opened. The public operations take the mutex and go through Execute, which calls EnsureOpen,
 * binds the values to a prepared statement and runs it; the number versions convert to or from
 * text and use the string versions. Damaged files are moved aside and replaced by an empty one. If
 * no file can be opened, an in-memory database takes over, and writes then return false because
 * nothing reaches the disk.
 */
#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// Constant statements only: keys and values always travel as bound parameters.
constexpr const char* kStatements[] = {
    "SELECT value FROM settings WHERE key = ?1",
    "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "SELECT 1 FROM settings WHERE key = ?1",
    "DELETE FROM settings WHERE key = ?1",
    "DELETE FROM settings",
};

bool IsCorruption(int rc) {
    // The low byte of an extended result code is its basic code: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT.
    const int base = rc & 0xff;
    return base == SQLITE_CORRUPT || base == SQLITE_NOTADB;
}

// A failure to open that a fresh file can cure: the file is not a database, or we may not read or write it.
// Anything else (busy, out of memory, disk errors) leaves the file alone, since it may be perfectly good.
bool IsUnusableFile(int rc, const fs::path& file) {
    if (IsCorruption(rc)) return true;
    const int base = rc & 0xff;
    if (base == SQLITE_CANTOPEN || base == SQLITE_PERM || base == SQLITE_READONLY) {
        std::error_code ec;
        // The code alone is not enough, as a missing or read-only directory can cause it too. Only
        // a file that exists and denies us access counts as unusable.
        return fs::exists(file, ec) && ::access(file.c_str(), R_OK | W_OK) != 0;
    }
    return false;
}

// Runs a constant statement that returns one text row (PRAGMAs); *result gets it.
int RunOne(sqlite3* db, const char* sql, std::string* result) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && result != nullptr) {
        // Copied before the finalize below, which frees the text. Further rows are not read.
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        *result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

int Bind(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // A null data pointer would bind SQL NULL; an empty text must stay an empty text.
    const char* data = text.data() != nullptr ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive the
    // call.
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

SettingsStore::SettingsStore() : followDataDir_(true) {}

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {}

SettingsStore::~SettingsStore() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

SettingsStore& SettingsStore::Instance() {
    static SettingsStore store;
    return store;
}

// Each step runs only while rc is still SQLITE_OK, so the first failure falls through to
// CloseLocked, which also frees the handle that a failed open may leave behind.
int SettingsStore::OpenAt(const fs::path& file, bool inMemory) {
    const std::string name = inMemory ? std::string(":memory:") : file.string();
    // NOMUTEX turns off SQLite's own locking of the connection, so the caller must hold mutex_ for
    // any use of db_ or the statements.
    int rc = sqlite3_open_v2(name.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, 5000);
    std::string result;
    if (rc == SQLITE_OK) rc = RunOne(db_, "PRAGMA journal_mode=WAL", &result);
    if (rc == SQLITE_OK && !inMemory && result != "wal") rc = SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) rc = RunOne(db_, "PRAGMA synchronous=FULL", nullptr);
    if (rc == SQLITE_OK) rc = RunOne(db_, "PRAGMA quick_check", &result);
    // Damage is reported as row text, not as an error code, so it is turned into one here for
    // IsUnusableFile to recognise.
    if (rc == SQLITE_OK && result != "ok") rc = SQLITE_CORRUPT;
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                          nullptr, nullptr, nullptr);
    }
    // Comes after the table is created, because preparing a statement fails when its table does
    // not exist.
    for (int i = 0; rc == SQLITE_OK && i < kStatementCount; ++i) {
        rc = sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr);
    }
    if (rc != SQLITE_OK) {
        CloseLocked();
        return rc;
    }
    inMemory_ = inMemory;
    return SQLITE_OK;
}

// Can be called at any time, also twice or after a half-finished open, since finalizing a null
// statement does nothing. Statements go before the connection they belong to.
void SettingsStore::CloseLocked() {
    for (sqlite3_stmt*& stmt : stmts_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    inMemory_ = false;
}

// The database must be closed before this runs: OpenAt closes it on failure, and Execute does so
// explicitly.
void SettingsStore::MoveAside() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::string aside = file_.string() + ".corrupt-" + UtcStamp();
    // A second damaged file within the same second gets the ending "-2", the next "-3", so an
    // earlier one is not overwritten.
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = file_.string() + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    if (ec) {
        Log::Error("Settings store: cannot move " + file_.string() + " aside: " + ec.message());
        return;
    }
    // The journal files go with it: a stale write-ahead log next to a fresh database would be replayed into
    // it.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file_.string() + suffix;
        if (fs::exists(side, ec)) fs::rename(side, aside + suffix, ec);
    }
    Log::Error("Settings store: the unreadable settings were moved to " + aside);
}

bool SettingsStore::EnsureOpen() {
    if (followDataDir_) {
        const std::uint64_t generation = Paths::Generation();
        // After a directory change the old connection is closed and the new location is used from
        // the next operation on.
        if (generation != openedGeneration_ || file_.empty()) {
            CloseLocked();
            file_ = Paths::DataDir() / kFileName;
            openedGeneration_ = generation;
        }
    }
    // An in-memory database also counts as open, so the file is not tried again until Close is
    // called or the data directory changes.
    if (db_ != nullptr) return true;
    int rc = OpenAt(file_, false);
    if (rc == SQLITE_OK) return true;
    if (IsUnusableFile(rc, file_)) {
        Log::Error("Settings store: cannot read " + file_.string() + " (" + sqlite3_errstr(rc) +
                   "); starting with empty settings");
        MoveAside();
        rc = OpenAt(file_, false);
        if (rc == SQLITE_OK) return true;
    }
    Log::Error("Settings store: cannot open " + file_.string() + " (" + sqlite3_errstr(rc) +
               "); settings are kept in memory for this run only");
    return OpenAt(file_, true) == SQLITE_OK;
}

int SettingsStore::Execute(Statement which, std::initializer_list<std::string_view> params,
                           std::string* column) {
    // The second attempt is for corruption found while running a statement: the file is moved
    // aside and the same operation repeats on an empty database. A read then finds no row and a
    // write is stored in the new file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureOpen()) return SQLITE_CANTOPEN;
        // The enum value is the index, so Statement and kStatements must keep the same order.
        sqlite3_stmt* stmt = stmts_[static_cast<int>(which)];
        int rc = SQLITE_OK;
        int index = 1;
        for (std::string_view p : params) {
            rc = Bind(stmt, index++, p);
            if (rc != SQLITE_OK) break;
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW && column != nullptr) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                // Asked for after the text, so it is the length of that UTF-8 form. Using it
                // instead of a terminator keeps zero bytes inside a value.
                const int bytes = sqlite3_column_bytes(stmt, 0);
                column->assign(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                               static_cast<std::size_t>(bytes));
            }
        }
        // Runs on failures too, so the next use starts clean and no read lock stays open. The
        // column text becomes invalid here, which is why it was copied above.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
        // An in-memory database has no file to move aside, so its errors are just reported.
        if (IsCorruption(rc) && attempt == 0 && !inMemory_) {
            Log::Error("Settings store: " + file_.string() + " is corrupt (" + sqlite3_errstr(rc) +
                       "); starting with empty settings");
            CloseLocked();
            MoveAside();
            continue;
        }
        Log::Error(std::string("Settings store: a settings operation failed: ") + sqlite3_errstr(rc));
        return rc;
    }
    return SQLITE_ERROR;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    std::string value;
    if (Execute(Statement::Get, {key}, &value) == SQLITE_ROW) return value;
    return std::string(defaultValue);
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    // In memory the value can still be read back during this run, but false tells the caller it
    // was not saved.
    return Execute(Statement::Set, {key, value}, nullptr) == SQLITE_DONE && !inMemory_;
}

bool SettingsStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    return Execute(Statement::Has, {key}, nullptr) == SQLITE_ROW;
}

bool SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Deleting a key that does not exist also ends in SQLITE_DONE and so counts as success.
    return Execute(Statement::Delete, {key}, nullptr) == SQLITE_DONE && !inMemory_;
}

bool SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    return Execute(Statement::DeleteAll, {}, nullptr) == SQLITE_DONE && !inMemory_;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
    const std::string text = GetString(key);
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range: "12x", " 12" and "3000000000" (too large for a
    // 32-bit int) all give the default. No lock is taken here because GetString takes it.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return defaultValue;
    return value;
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    return SetString(key, std::to_string(value));
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
    const std::string text = GetString(key);
    float value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", so these need their own test.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return defaultValue;
    }
    return value;
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    // NaN or infinity never becomes a saved value.
    if (!std::isfinite(value)) {
        Log::Error("Settings store: refused to store a non-finite number under " + std::string(key));
        return false;
    }
    char buffer[32];
    // Writes the shortest text that reads back as the same float, whatever the locale: 0.1f
    // becomes "0.1".
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return false;
    return SetString(key, std::string_view(buffer, static_cast<std::size_t>(ptr - buffer)));
}

fs::path SettingsStore::File() {
    std::lock_guard lock(mutex_);
    // Answers where the next operation would open the store, without opening it or changing file_.
    if (followDataDir_ && (file_.empty() || Paths::Generation() != openedGeneration_)) {
        return Paths::DataDir() / kFileName;
    }
    return file_;
}

void SettingsStore::Close() {
    std::lock_guard lock(mutex_);
    // Not final: the next operation opens the file again, which also ends a spell of in-memory
    // settings if the file has become usable.
    CloseLocked();
}

}  // namespace Engine
