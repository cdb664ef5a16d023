/*
 * Checks that a JSON sheet survives the trip into its binary string form and back, that bad input
 * is refused with a message, and that the built assets agree with their sources. Both directions
 * return an empty result on failure and explain it through `error`.
 */
#include "tools/SheetAssetTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/Paths.h"
#include "game/data/NrbfString.h"

namespace Game::Tools {
namespace {

TEST(SheetAssetTool, EncodesArraysOfRowsCompactlyKeepingColumnOrder) {
    std::string error;
    const auto asset = EncodeSheetAsset(
        "[\n { \"Upgrade\": \"ENGINE\", \"Price\": 250, \"BarWidth\": 0.5 },\n {}\n]", error);
    ASSERT_TRUE(asset) << error;
    // Whitespace goes, but columns stay in source order and an empty row remains as `{}`.
    EXPECT_EQ(*asset, Tessaro::EncodeNrbfString(R"([{"Upgrade":"ENGINE","Price":250,"BarWidth":0.5},{}])"));
    EXPECT_EQ(DecodeSheetAsset(*asset, error), R"([{"Upgrade":"ENGINE","Price":250,"BarWidth":0.5},{}])");
}

TEST(SheetAssetTool, RefusesWhatIsNotASheet) {
    // In turn: a root that is no array, rows that are no objects, a cut-off array, no text, and a
    // string that merely looks like an array.
    for (const char* text : {"{}", "[1]", "[{}, []]", "[{\"a\":1}", "", "\"[]\""}) {
        std::string error;
        EXPECT_FALSE(EncodeSheetAsset(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // Plain JSON lacks the binary wrapping, so the decoder refuses it.
    EXPECT_FALSE(DecodeSheetAsset("[]", error));
    EXPECT_FALSE(error.empty());
}

// The build encodes every sheet source into the built-in data; each asset must be what the encoder makes of
// its source now (a stale or hand-made asset would fail here).
TEST(SheetAssetTool, BuiltInAssetsMatchTheirSources) {
    const std::filesystem::path sources =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "data" /
        "sheets" / "src";
    ASSERT_TRUE(std::filesystem::is_directory(sources)) << sources;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        if (entry.path().extension() != ".json") continue;
        const auto text = Engine::ReadFile(entry.path());
        ASSERT_TRUE(text) << entry.path();
        std::string error;
        const auto expected = EncodeSheetAsset(*text, error);
        ASSERT_TRUE(expected) << entry.path() << ": " << error;
        const auto built = Engine::ReadFile(std::filesystem::path(DRIFT_TEST_DATA_DIR) / "sheets" /
                                            ("DocumentManager_" + entry.path().stem().string()));
        EXPECT_EQ(built, expected) << entry.path();
        ++checked;
    }
    // Without this an empty source directory would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace Game::Tools
