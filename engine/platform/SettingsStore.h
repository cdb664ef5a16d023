#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// The game's key-value store: text values by text key, in one SQLite database.
//
// Every write is its own transaction in WAL mode with synchronous=FULL, so it is on disk when the call
// returns and a crash or a kill right after loses nothing written. Keys and values are bound as parameters
// and stored verbatim (any bytes, embedded NULs included).
//
// A database that cannot be read (not a database, corrupt, unopenable) is moved aside as
// "settings.db.corrupt-<UTC time>" (with its "-wal" and "-shm" files), an error is logged and an empty store
// is created in its place. Should even that fail, the store keeps the values in memory for the run, with an
// error logged, so the game never stops over its settings. Values are never logged.
//
// Thread-safe.
class SettingsStore {
  public:
    static constexpr const char* kFileName = "settings.db";

    // Opens Paths::DataDir()/settings.db on first use, and again whenever the data directory override
    // changes.
    SettingsStore();
    // Opens the given database file on first use.
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The store the game uses (the data directory kind).
    static SettingsStore& Instance();

    // The value, or defaultValue when the key is absent.
    std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // True when the value is stored durably.
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes are durable as they happen; kept for the callers that save explicitly.
    void Save() {}

    // Numbers are kept as invariant text; a stored text that is not a whole number (int) or a number (float)
    // reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0);
    bool SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    bool SetFloat(std::string_view key, float value);

    // The database file (for a data directory store, the one in use now).
    std::filesystem::path File();
    // Closes the database; the next call opens it again.
    void Close();

  private:
    // The prepared statements, by their place in stmts_.
    enum class Statement { Get, Set, Has, Delete, DeleteAll };
    static constexpr int kStatementCount = 5;

    bool EnsureOpen();
    int OpenAt(const std::filesystem::path& file, bool inMemory);
    void CloseLocked();
    void MoveAside();
    // Binds the text parameters, steps once and resets; for a row, the first column goes to *column. A
    // corruption found on the way moves the file aside and the statement runs once more on the fresh store.
    int Execute(Statement which, std::initializer_list<std::string_view> params, std::string* column);

    std::mutex mutex_;
    bool followDataDir_ = false;
    std::uint64_t openedGeneration_ = 0;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    sqlite3_stmt* stmts_[kStatementCount] = {};
};

}  // namespace Engine
