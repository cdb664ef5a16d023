/*
 * Checks a key-value store kept in a SQLite file: plain use, number conversion, durability and
 * recovery from files it cannot use. Most tests open a store on a file in a fresh temporary
 * directory, then open a second one on the same path to see what really reached the disk. One test
 * forks a child and kills it while it writes. The last one uses the shared instance, which picks
 * its file from the current data directory and so has to be closed before that directory is
 * removed.
 */
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Testing::ScopedDataDirs;
using Testing::TempDir;

class SettingsStoreTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Must stay declared after dir: members are initialized in declaration order, and this one is
    // built from dir.
    fs::path file = dir / "settings.db";
};

TEST_F(SettingsStoreTest, StoresReplacesAndDeletes) {
    SettingsStore store(file);
    EXPECT_FALSE(store.HasKey("ud"));
    EXPECT_EQ(store.GetString("ud"), "");
    EXPECT_EQ(store.GetString("ud", "fallback"), "fallback");

    EXPECT_TRUE(store.SetString("ud", "first"));
    EXPECT_TRUE(store.SetString("ud", "second"));
    EXPECT_TRUE(store.SetString("empty", ""));
    EXPECT_TRUE(store.SetString("other", "x"));
    EXPECT_EQ(store.GetString("ud", "fallback"), "second");
    // An empty value is a stored value, not an absent one.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "fallback"), "");

    EXPECT_TRUE(store.DeleteKey("ud"));
    EXPECT_FALSE(store.HasKey("ud"));
    EXPECT_TRUE(store.HasKey("other"));
    // Deleting an absent key counts as success.
    EXPECT_TRUE(store.DeleteKey("never-there"));
    store.Save();

    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("other"));
    EXPECT_FALSE(store.HasKey("empty"));
}

TEST_F(SettingsStoreTest, ValuesSurviveReopeningAndUseWriteAheadLogging) {
    {
        // The inner scope destroys this store before the next one opens the file, so the value
        // read there comes from disk and not from memory.
        SettingsStore store(file);
        store.SetString("GoogleSpreadsheetsUserId", "AndroidTestDevice");
    }
    SettingsStore again(file);
    EXPECT_EQ(again.GetString("GoogleSpreadsheetsUserId"), "AndroidTestDevice");

    // Write-ahead logging is recorded in the database file itself, so a plain connection that sets
    // nothing still reports it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SettingsStoreTest, KeysAndValuesAreStoredVerbatim) {
    // Used both as keys and as values. The texts would do harm if pasted into SQL, taken for
    // parameter names or LIKE patterns, cut at a NUL, or limited in length.
    const std::vector<std::string> texts = {
        "'; DROP TABLE settings; --",
        "x' OR '1'='1",
        "\"quoted\" ?1 :name @p $v",
        "%",
        "_",
        std::string("nul\0inside", 10),
        "line\nbreak\ttab",
        "Ünïcødé 🏁",
        std::string(100000, 'k'),
    };
    SettingsStore store(file);
    store.SetString("plain", "kept");
    for (const std::string& t : texts) {
        ASSERT_TRUE(store.SetString(t, t));
        // The loop variable is a reference into the vector, so the pointer difference is its
        // index: the keys run from value-of-0 to value-of-8. Iterating by value would break this.
        ASSERT_TRUE(store.SetString("value-of-" + std::to_string(&t - texts.data()), t));
    }
    SettingsStore reopened(file);
    for (const std::string& t : texts) {
        EXPECT_EQ(reopened.GetString(t), t);
        EXPECT_EQ(reopened.GetString("value-of-" + std::to_string(&t - texts.data())), t);
    }
    EXPECT_EQ(reopened.GetString("plain"), "kept");
    // Wildcards and prefixes never match other keys.
    EXPECT_FALSE(reopened.HasKey("pla%"));
    // A key cut at its NUL would have been stored as "nul".
    EXPECT_FALSE(reopened.HasKey("nul"));
    // An empty view with no data behind it is the empty key, not SQL NULL.
    EXPECT_TRUE(reopened.SetString(std::string_view(), std::string_view()));
    EXPECT_TRUE(reopened.HasKey(""));
}

TEST_F(SettingsStoreTest, NumbersAsInvariantText) {
    SettingsStore store(file);
    store.SetInt("i", -42);
    store.SetFloat("f", 0.1f);
    store.SetString("fraction", "2.5");
    store.SetString("comma", "2,5");
    store.SetString("word", "ten");
    EXPECT_EQ(store.GetString("i"), "-42");
    EXPECT_EQ(store.GetInt("i"), -42);
    // The text is the short form that reads back as the same float, not the longer expansion of
    // its binary value.
    EXPECT_EQ(store.GetString("f"), "0.1");
    EXPECT_EQ(store.GetFloat("f"), 0.1f);
    // "2.5" is not a whole number, so the integer read gives the fallback 7 instead of truncating
    // to 2.
    EXPECT_EQ(store.GetInt("fraction", 7), 7);
    EXPECT_EQ(store.GetFloat("fraction"), 2.5f);
    // A comma is no decimal separator here. The text is refused as a whole, so the result is
    // neither 2 nor 2.5.
    EXPECT_EQ(store.GetFloat("comma", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("word", 3), 3);
    EXPECT_EQ(store.GetInt("absent", 9), 9);

    LogCapture log;
    EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::infinity()));
    // The two refused writes left the earlier value in place.
    EXPECT_EQ(store.GetFloat("f"), 0.1f);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

// The child writes keys one after another and reports each write once SetString has returned; the parent
// kills it without warning part-way. Every reported write must be readable afterwards.
TEST_F(SettingsStoreTest, EveryReturnedWriteSurvivesAKill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        // Opened after the fork, because a SQLite connection must not be carried from a parent
        // into its child. The child leaves through _exit, so it does not run the exit handlers or
        // flush the stdio buffers it inherited from the test program.
        SettingsStore store(file);
        for (int i = 0; i < 1000000; ++i) {
            const std::string n = std::to_string(i);
            if (!store.SetString("key-" + n, "value-" + n)) ::_exit(2);
            const std::string marker = "done-" + n + "\n";
            // The marker goes out only after SetString has returned true, so a marker in the pipe
            // proves that its write was reported as done.
            if (::write(fds[1], marker.data(), marker.size()) != static_cast<ssize_t>(marker.size()))
                ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(fds[1]);

    std::string received;
    // Each marker ends in a newline, so this counts complete ones only.
    auto markers = [&] { return std::count(received.begin(), received.end(), '\n'); };
    char buffer[4096];
    bool killed = false;
    // Reading goes on after the kill to collect markers still in the pipe. The end shows as a read
    // of 0 bytes, which needs every write end closed: the parent has closed its own, and the
    // child's goes with the child.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
        if (!killed && markers() >= 40) {
            ::kill(child, SIGKILL);
            killed = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that ran to its end, or left with code 2 or 3 after a failed write, was not
    // interrupted, and the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    std::set<int> reported;
    // Steps over the five characters of "done-". For "done-12\n" at position 0 the newline is at
    // 7, so two characters from position 5 are taken: "12".
    for (std::size_t pos = 0; (pos = received.find("done-", pos)) != std::string::npos; pos += 5) {
        const std::size_t end = received.find('\n', pos);
        if (end == std::string::npos) break;  // a marker cut off by the kill reports nothing
        reported.insert(std::stoi(received.substr(pos + 5, end - pos - 5)));
    }
    ASSERT_GE(reported.size(), 40u);

    SettingsStore store(file);
    for (int i : reported) {
        EXPECT_EQ(store.GetString("key-" + std::to_string(i)), "value-" + std::to_string(i)) << i;
    }
}

TEST_F(SettingsStoreTest, CorruptFileIsMovedAsideAndReplaced) {
    // One repeated byte, so the file lacks the header that a SQLite database starts with.
    const std::string garbage(8192, '\x5a');
    ASSERT_TRUE(WriteFileAtomic(file, garbage));

    LogCapture log;
    SettingsStore store(file);
    EXPECT_EQ(store.GetString("ud", "none"), "none");
    EXPECT_GE(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(store.SetString("ud", "fresh"));

    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        // rfind limited to position 0 is a prefix test; the rest of the name is left open.
        if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), garbage);
    // The log has to name the new path, so that the old data can be found again.
    EXPECT_TRUE(log.Contains(aside[0].string()));

    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetString("ud"), "fresh");
}

TEST_F(SettingsStoreTest, UnopenableLocationFallsBackToMemory) {
    // The database path is a directory: nothing can be stored there, and nothing may be moved aside.
    fs::create_directory(file);
    LogCapture log;
    SettingsStore store(file);
    // The return value tells whether the value is durable, not whether it can be read back during
    // this run.
    EXPECT_FALSE(store.SetString("k", "v"));  // not durable
    EXPECT_EQ(store.GetString("k"), "v");     // but the run goes on with it
    EXPECT_GE(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(fs::is_directory(file));
}

TEST(SettingsInstanceTest, FollowsTheDataDirectory) {
    ScopedDataDirs first;
    // The same reference is used throughout. The store has to notice each change of the data
    // directory by itself.
    SettingsStore& store = SettingsStore::Instance();
    EXPECT_EQ(store.File(), first.data / "settings.db");
    store.SetString("dateInstallEvent", "first");
    {
        ScopedDataDirs second;
        EXPECT_FALSE(store.HasKey("dateInstallEvent"));
        store.SetString("dateInstallEvent", "second");
        // Changes the directory while the store has the second file in use; values must go to and
        // come from the matching file each time.
        Paths::SetDataDirOverride(first.data.Path());
        EXPECT_EQ(store.GetString("dateInstallEvent"), "first");
        Paths::SetDataDirOverride(second.data.Path());
        EXPECT_EQ(store.GetString("dateInstallEvent"), "second");
        // Has to come before the scope ends, because the destructor of second deletes the
        // directory that holds the open database.
        store.Close();
    }
    // The destructor of second cleared the override altogether and did not put back the one set by
    // first, so it is set again here.
    Paths::SetDataDirOverride(first.data.Path());
    EXPECT_EQ(store.GetString("dateInstallEvent"), "first");
    store.Close();
}

}  // namespace
}  // namespace Engine
