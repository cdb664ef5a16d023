// Every fuzz target's seed corpus and kept regression inputs, replayed through the target's own code and
// promises (fuzz/*.cpp) in the normal test build: an input that once crashed a reader fails here whenever the
// fault comes back, without a fuzzing run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/Target.h"

namespace Fuzz::Testing {
namespace {

// Built from a path the build defines, so the inputs are found without relying on the directory
// the tests are started from.
const std::filesystem::path kFuzzDir = std::filesystem::path(DRIFT_SOURCE_DIR) / "fuzz";

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const Targets::Entry& entry : Targets())
        names.emplace_back(entry.Name);
    return names;
}

// Gives nullptr for an unknown name; callers must check before calling the result.
Fuzz::TargetFunction Function(const std::string& name) {
    for (const Targets::Entry& entry : Targets())
        if (name == entry.Name) return entry.Function;
    return nullptr;
}

// Lists the regular files directly in dir, without descending. A missing folder gives an empty
// list, as the error_code overload does not throw. Directory iteration has no fixed order, so
// sorting keeps the replay order stable.
std::vector<std::filesystem::path> Inputs(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps line endings and other bytes as stored, so the target sees the exact input.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Folders(const std::filesystem::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_directory()) names.insert(entry.path().filename().string());
    return names;
}

// The parameter is a target's name, which also names its folders.
class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, SeedsAndRegressionInputsPassThroughTheTarget) {
    const std::string name = GetParam();
    const TargetFunction target = Function(name);
    // Stops the test here, as the loop below would otherwise call a null pointer.
    ASSERT_NE(target, nullptr);
    const std::vector<std::filesystem::path> seeds = Inputs(kFuzzDir / "corpus" / name);
    // A target needs at least one seed, whereas its regressions folder may be empty or absent.
    EXPECT_FALSE(seeds.empty()) << "fuzz/corpus/" << name << " holds no seed";
    std::vector<std::filesystem::path> inputs = seeds;
    const std::vector<std::filesystem::path> kept = Inputs(kFuzzDir / "regressions" / name);
    inputs.insert(inputs.end(), kept.begin(), kept.end());
    for (const std::filesystem::path& file : inputs) {
        // A broken promise or a sanitizer report ends the process; the last line names the input.
        std::fprintf(stderr, "replaying %s\n", file.string().c_str());
        const std::string bytes = ReadBytes(file);
        // The target gets a pointer into bytes, valid for this call. It must return 0.
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << file;
    }
}

// The target name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// The replay above starts from target names, so a misspelled or leftover folder would be passed
// over silently. This goes the other way, from folders to targets.
TEST(ReplayFolders, EveryCorpusAndRegressionFolderBelongsToATarget) {
    const std::vector<std::string> names = TargetNames();
    const std::set<std::string> targets(names.begin(), names.end());
    ASSERT_FALSE(targets.empty());
    for (const char* kind : {"corpus", "regressions"}) {
        for (const std::string& folder : Folders(kFuzzDir / kind))
            EXPECT_TRUE(targets.count(folder) == 1) << "fuzz/" << kind << "/" << folder << " has no target";
    }
}

}  // namespace
}  // namespace Fuzz::Testing
