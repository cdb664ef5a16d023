/*
 * Checks the localization table store, which is reached through static calls and keeps its tables
 * and chosen language for the whole process. A test loads JSON text for a language, selects that
 * language and looks terms up in it. The fixture clears the store around each test, so nothing
 * loaded by one is seen by the next. The last test loads no table itself: SetLanguage has to find
 * the JSON file under a temporary built-in data folder.
 */
#include "engine/platform/Localization.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override { Localization::Clear(); }
    void TearDown() override { Localization::Clear(); }
};

TEST_F(LocalizationTest, LooksUpTermsOfTheCurrentLanguage) {
    ASSERT_TRUE(Localization::LoadTable("English",
                                        R"({"Menus/MenuOptions_ON": "On", "Race/DistanceFormat": "{0} m"})"));
    ASSERT_TRUE(Localization::LoadTable("Spanish", R"({"Menus/MenuOptions_ON": "Sí"})"));
    EXPECT_FALSE(Localization::Get("Menus/MenuOptions_ON").has_value());  // no language chosen yet

    ASSERT_TRUE(Localization::SetLanguage("English"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Get("Menus/MenuOptions_ON"), "On");
    EXPECT_EQ(Localization::Get("Race/DistanceFormat"), "{0} m");
    EXPECT_TRUE(Localization::Has("Race/DistanceFormat"));
    EXPECT_FALSE(Localization::Has("Race/Missing"));
    EXPECT_FALSE(Localization::Has("menus/menuoptions_on"));  // terms match exactly

    ASSERT_TRUE(Localization::SetLanguage("Spanish"));
    EXPECT_EQ(Localization::Get("Menus/MenuOptions_ON"), "Sí");
    // The English table is still loaded and has this term, but a lookup does not fall back to
    // another language.
    EXPECT_FALSE(Localization::Has("Race/DistanceFormat"));

    // Replacing the current language's table takes effect at once.
    ASSERT_TRUE(Localization::LoadTable("Spanish", R"({"Menus/MenuOptions_ON": "Encendido"})"));
    EXPECT_EQ(Localization::Get("Menus/MenuOptions_ON"), "Encendido");
}

TEST_F(LocalizationTest, MalformedTablesAreRefusedWhole) {
    ASSERT_TRUE(Localization::LoadTable("English", R"({"A": "kept"})"));
    ASSERT_TRUE(Localization::SetLanguage("English"));
    // A table must be a JSON object whose values are strings. The nested case starts with a valid
    // "A": "x", so storing entries while parsing would turn "kept" into "x".
    for (const char* bad : {"", "not json", "[]", "\"text\"", R"({"A": 1})", R"({"A": "x", "B": {"C": "y"}})",
                            R"({"A": null})", R"({"A": "unterminated)"}) {
        LogCapture log;
        EXPECT_FALSE(Localization::LoadTable("English", bad)) << bad;
        EXPECT_EQ(log.Count(LogType::Error), 1u) << bad;
    }
    EXPECT_EQ(Localization::Get("A"), "kept");
}

TEST_F(LocalizationTest, LanguagesLoadFromTheBuiltinDataFolder) {
    Testing::ScopedDataDirs dirs;
    dirs.UseTempBuiltin();
    fs::create_directories(dirs.builtin / "localization");
    ASSERT_TRUE(WriteFileAtomic(dirs.builtin / "localization" / "English.json", R"({"Menus/Back": "Back"})"));
    ASSERT_TRUE(WriteFileAtomic(dirs.builtin / "localization" / "Broken.json", R"({"Menus/Back": 5})"));
    // Lies one level above the localization folder, so "../secret" would reach it if the language
    // name were joined to the path unchecked.
    ASSERT_TRUE(WriteFileAtomic(dirs.builtin / "secret.json", R"({"Menus/Back": "outside"})"));

    ASSERT_TRUE(Localization::SetLanguage("English"));
    EXPECT_EQ(Localization::Get("Menus/Back"), "Back");

    LogCapture log;
    for (const char* refused : {"Broken", "Klingon", "../secret", "", "English.json"}) {
        EXPECT_FALSE(Localization::SetLanguage(refused)) << refused;
    }
    // One error for each of the five refused names.
    EXPECT_EQ(log.Count(LogType::Error), 5u);
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Get("Menus/Back"), "Back");
}

}  // namespace
}  // namespace Engine
