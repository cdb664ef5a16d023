/*
 * Checks how the data, cache and built-in directories are chosen, which names count as safe, and
 * how files are written and read whole. The directory cases run one parameterized test that builds
 * an environment inside a temporary home and compares the resolved paths. Overrides are static
 * state shared by the whole process, so each test that sets one also clears it by passing an empty
 * path.
 */
#include "engine/platform/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Testing::ScopedEnv;
using Testing::TempDir;

// Each case sets up the environment and the override, then expects data and cache directories relative to a
// temporary "home".
struct DirCase {
    const char* name;
    bool xdgSet;         // XDG_DATA_HOME/XDG_CACHE_HOME point inside the temp dir
    bool xdgRelative;    // ... or hold relative paths, which do not count
    const char* envDir;  // DRIFT_DATA_DIR, relative to the temp dir (nullptr: unset)
    // Passed to SetDataDirOverride relative to the temp dir; nullptr leaves the override alone.
    const char* overrideDir;
    const char* expectData;
    const char* expectCache;
};

class PathsDirTest : public ::testing::TestWithParam<DirCase> {};

TEST_P(PathsDirTest, ResolvesAndCreatesDirectories) {
    const DirCase& c = GetParam();
    TempDir root;
    ScopedEnv home("HOME", root.Path().string());
    // xdgSet wins over xdgRelative. With neither, nullopt removes the variable, so a value from
    // the shell that runs the tests cannot change the result.
    ScopedEnv xdgData("XDG_DATA_HOME", c.xdgSet ? std::optional<std::string>((root / "xdg-data").string())
                                       : c.xdgRelative ? std::optional<std::string>("rel/data")
                                                       : std::nullopt);
    ScopedEnv xdgCache("XDG_CACHE_HOME", c.xdgSet ? std::optional<std::string>((root / "xdg-cache").string())
                                         : c.xdgRelative ? std::optional<std::string>("rel/cache")
                                                         : std::nullopt);
    ScopedEnv env(Paths::kDataDirEnv,
                  c.envDir ? std::optional<std::string>((root / c.envDir).string()) : std::nullopt);
    if (c.overrideDir) Paths::SetDataDirOverride(root / c.overrideDir);

    const fs::path data = Paths::DataDir();
    const fs::path cache = Paths::CacheDir();
    // Cleared once both paths are taken and before they are checked, so the override does not
    // carry over into the next case.
    Paths::SetDataDirOverride({});

    EXPECT_EQ(data, root / c.expectData);
    EXPECT_EQ(cache, root / c.expectCache);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::is_directory(cache));
}

// XDG_CACHE_HOME matters only while the data directory comes from the defaults. Once the
// environment or the override names a directory, the cache moves below it: "env" gives env/cache
// although xdgSet is true.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathsDirTest,
    ::testing::Values(
        DirCase{"HomeDefaults", false, false, nullptr, nullptr, ".local/share/drift", ".cache/drift"},
        DirCase{"Xdg", true, false, nullptr, nullptr, "xdg-data/drift", "xdg-cache/drift"},
        DirCase{"RelativeXdgIgnored", false, true, nullptr, nullptr, ".local/share/drift", ".cache/drift"},
        DirCase{"Environment", true, false, "env", nullptr, "env", "env/cache"},
        DirCase{"OverrideBeatsEnvironment", true, false, "env", "cli", "cli", "cli/cache"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PathsTest, OverridesChangeTheGeneration) {
    const auto before = Paths::Generation();
    Paths::SetDataDirOverride("/nonexistent-drift-test");
    Paths::SetDataDirOverride({});
    // Setting and clearing each count as a change, hence at least two steps. The exact number is
    // left open.
    EXPECT_GE(Paths::Generation(), before + 2);
}

TEST(PathsTest, BuiltinDataDirFindsTheShippedDataAndCanBeOverridden) {
    EXPECT_TRUE(fs::exists(Paths::BuiltinDataDir() / "config" / "game.json"));
    TempDir dir;
    Paths::SetBuiltinDataDirOverride(dir.Path());
    EXPECT_EQ(Paths::BuiltinDataDir(), dir.Path());
    Paths::SetBuiltinDataDirOverride({});
    EXPECT_NE(Paths::BuiltinDataDir(), dir.Path());
}

TEST(PathsTest, SafeNames) {
    for (const char* ok : {"a", "Cars", "CAR_A", "x-1_Y", "0123456789"})
        EXPECT_TRUE(IsSafeName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a b", "a.dat", "x&pass=1", "é", "a\nb"}) {
        EXPECT_FALSE(IsSafeName(bad)) << bad;
    }
    // The explicit length of 4 keeps the NUL inside the view. Read as a C string, the name would
    // end at "ab" and pass.
    EXPECT_FALSE(IsSafeName(std::string_view("ab\0c", 4)));
}

// The iteration order of a directory is unspecified, so the result suits comparisons only where a
// single entry is expected, as in the callers here.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(PathsTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
    TempDir dir;
    const fs::path file = dir / "save.dat";
    ASSERT_TRUE(WriteFileAtomic(file, std::string(4096, 'x')));
    // A shorter content replaces the longer one entirely: no tail of the old bytes survives.
    const std::string shorter("new\0content", 11);
    // The length 11 counts the NUL (3 + 1 + 7), so the read below also shows that binary content
    // is not cut short.
    ASSERT_TRUE(WriteFileAtomic(file, shorter));
    EXPECT_EQ(ReadFile(file), shorter);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"save.dat"});

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(PathsTest, FailedAtomicWriteKeepsTheTargetAndCleansUp) {
    TempDir dir;
    // The target is a directory: the final rename fails after the temporary file was written.
    const fs::path target = dir / "occupied";
    fs::create_directory(target);
    LogCapture log;
    EXPECT_FALSE(WriteFileAtomic(target, "bytes"));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"occupied"});

    // A missing parent directory is not created; the write fails instead.
    EXPECT_FALSE(WriteFileAtomic(dir / "missing-dir" / "file", "bytes"));
}

TEST(PathsTest, ReadFileRefusesWhatIsNotAReadableBoundedFile) {
    TempDir dir;
    EXPECT_FALSE(ReadFile(dir / "absent").has_value());
    EXPECT_FALSE(ReadFile(dir.Path()).has_value());
    ASSERT_TRUE(WriteFileAtomic(dir / "ten", "0123456789"));
    // The limit is inclusive: ten bytes fit a limit of 10, while a limit of 9 refuses the file
    // rather than returning its first nine bytes.
    EXPECT_EQ(ReadFile(dir / "ten", 10), "0123456789");
    EXPECT_FALSE(ReadFile(dir / "ten", 9).has_value());
    ASSERT_TRUE(WriteFileAtomic(dir / "empty", ""));
    // An empty file yields an empty string, which callers can tell from the nullopt of an absent
    // one.
    EXPECT_EQ(ReadFile(dir / "empty"), "");
}

}  // namespace
}  // namespace Engine
