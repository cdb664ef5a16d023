/*
 * Checks that the text getters of GlobalConstants ask for the right translation term at each call,
 * and that the fixed constants hold their values. A table pairs getters with terms, and one test
 * runs through it with a resolver that echoes the term it is asked for. With no resolver set, the
 * getters fall back on the localization table. Resolver and table are static state shared by the
 * whole process, so the fixture resets both after each test that uses it.
 */
#include "game/data/GlobalConstants.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Localization.h"

namespace Game {
namespace {

// One getter and the term it must ask for. The getter is a plain function pointer, which works
// because the getters are static and take no arguments.
struct TermCase {
    std::string (*getter)();
    const char* term;
};

// Every text getter and the exact term the translation data knows it by.
const TermCase kTerms[] = {
    {&GlobalConstants::Text_InGame_YouWon, "InGame/Game_YouWon"},
    {&GlobalConstants::Text_InGame_YouLost, "InGame/Game_YouLost"},
    {&GlobalConstants::Text_InGameHUD_DistanceFormat, "InGame/GameHUD_DistanceFormat"},
    {&GlobalConstants::Text_InGame_EffectNitro, "InGame/Game_EffectNitro"},
    {&GlobalConstants::Text_InGame_Miss, "InGame/Game_Miss"},
    {&GlobalConstants::Text_InGame_Good, "InGame/Game_Good"},
    {&GlobalConstants::Text_InGame_Great, "InGame/Game_Great"},
    {&GlobalConstants::Text_InGame_Excellent, "InGame/Game_Excellent"},
    {&GlobalConstants::Text_InGame_Perfect, "InGame/Game_Perfect"},
    {&GlobalConstants::Text_Menu_MessageTournamentCompleted, "Menus/MenuSelectGameMode_TournamentCompleted"},
    {&GlobalConstants::Text_Menu_MessageGameCompleted, "Menus/MenuSelectGameMode_GameCompleted"},
    {&GlobalConstants::Text_Menu_FuelRefillExplanation, "Menus/MenuBuyFuel_WatchFormat"},
    {&GlobalConstants::Text_Menu_RequiredUpgrades, "Menus/MenuRequiredUpgrades"},
    {&GlobalConstants::Text_MenuBuyFuel_TimeFormat_H, "Menus/MenuBuyFuel_TimeFormat_H"},
    {&GlobalConstants::Text_MenuBuyFuel_TimeFormat_M, "Menus/MenuBuyFuel_TimeFormat_M"},
    {&GlobalConstants::Text_MenuBuyFuel_TimeFormat_S, "Menus/MenuBuyFuel_TimeFormat_S"},
    {&GlobalConstants::Text_MenuBuyFuel_Full, "Menus/MenuBuyFuel_Full"},
    {&GlobalConstants::Text_MenuOptions_ON, "Menus/MenuOptions_ON"},
    {&GlobalConstants::Text_MenuOptions_OFF, "Menus/MenuOptions_OFF"},
    {&GlobalConstants::Text_MenuOptions_VersionFormat, "Menus/MenuOptions_VersionFormat"},
    {&GlobalConstants::Text_MenuSelectMode_TournamentRace, "Menus/MenuSelectGameMode_TournamentRace"},
    {&GlobalConstants::Text_Tutorial_MenuText_01, "Tutorial/MenuText_01"},
    {&GlobalConstants::Text_Tutorial_MenuText_04, "Tutorial/MenuText_04"},
    {&GlobalConstants::Text_Tutorial_MenuText_05, "Tutorial/MenuText_05"},
    {&GlobalConstants::Text_Tutorial_MenuText_06, "Tutorial/MenuText_06"},
    {&GlobalConstants::Text_Tutorial_MenuText_07, "Tutorial/MenuText_07"},
    {&GlobalConstants::Text_Tutorial_MenuText_08, "Tutorial/MenuText_08"},
    {&GlobalConstants::Text_Tutorial_MenuText_09, "Tutorial/MenuText_09"},
    {&GlobalConstants::Text_Tutorial_MenuText_10, "Tutorial/MenuText_10"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_01, "Tutorial/InGame01Text_01"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_02, "Tutorial/InGame01Text_02"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_03, "Tutorial/InGame01Text_03"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_04, "Tutorial/InGame01Text_04"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_05, "Tutorial/InGame01Text_05"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_06, "Tutorial/InGame01Text_06"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_07, "Tutorial/InGame01Text_07"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_08, "Tutorial/InGame01Text_08"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_09, "Tutorial/InGame01Text_09"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_10, "Tutorial/InGame01Text_10"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_11, "Tutorial/InGame01Text_11"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_12, "Tutorial/InGame01Text_12"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_13, "Tutorial/InGame01Text_13"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_14, "Tutorial/InGame01Text_14"},
    {&GlobalConstants::Text_Tutorial_InGame01Text_15, "Tutorial/InGame01Text_15"},
    {&GlobalConstants::Text_Tutorial_InGame02Text_01, "Tutorial/InGame02Text_01"},
    {&GlobalConstants::Text_Tutorial_InGame02Text_02, "Tutorial/InGame02Text_02"},
    {&GlobalConstants::Text_Tutorial_InGame02Text_03, "Tutorial/InGame02Text_03"},
    {&GlobalConstants::NotificationRelevantFuel, "Notifications/NotificationRelevantFuel"},
    {&GlobalConstants::NotificationVisibilityD1, "Notifications/NotificationVisibilityD1"},
    {&GlobalConstants::NotificationVisibilityD3, "Notifications/NotificationVisibilityD3"},
};

class GlobalConstantsTerms : public ::testing::Test {
  protected:
    void TearDown() override {
        // The first test installs a resolver that refers to one of its local variables. Left in
        // place, it would read a dead variable the next time a getter was called.
        GlobalConstants::SetTermResolver(nullptr);
        // Drops the table and language loaded by a test, so that its texts don't turn up in a
        // later one.
        Engine::Localization::Clear();
    }
};

TEST_F(GlobalConstantsTerms, EachGetterAsksForItsOwnTermAtEveryRead) {
    // Captured by reference in the resolver, so changing this variable changes what the next read
    // returns, without installing the resolver again.
    std::string language = "en";
    GlobalConstants::SetTermResolver(
        [&language](std::string_view term) { return language + ":" + std::string(term); });
    // For the first entry the two reads must give "en:InGame/Game_YouWon" and then
    // "es:InGame/Game_YouWon". A getter that stored its first answer would repeat the "en:" text,
    // and one wired to a neighbour's term would show that term.
    for (const TermCase& c : kTerms) {
        // Set again on each pass, because the previous pass ended with "es".
        language = "en";
        EXPECT_EQ(c.getter(), std::string("en:") + c.term);
        language = "es";
        EXPECT_EQ(c.getter(), std::string("es:") + c.term) << "read again after a language change";
    }
}

TEST_F(GlobalConstantsTerms, WithoutAResolverTermsComeFromTheLocalizationTable) {
    // The table is a flat JSON object from term to text. Both set-up steps are fatal on failure,
    // as the getters would have nothing to read without them.
    ASSERT_TRUE(Engine::Localization::LoadTable("test", R"({"InGame/Game_YouWon": "You won!"})"));
    // The language is selected by the name the table was loaded under.
    ASSERT_TRUE(Engine::Localization::SetLanguage("test"));
    EXPECT_EQ(GlobalConstants::Text_InGame_YouWon(), "You won!");
    EXPECT_EQ(GlobalConstants::Text_InGame_YouLost(), "") << "a missing term gets no stand-in text";
}

// Needs no fixture, since it only reads constants. The values are spelled out again here, so
// changing a constant means changing this test with it.
TEST(GlobalConstants, ConstantsHoldTheirFixedValues) {
    EXPECT_EQ(GlobalConstants::ChnGame, "Game");
    EXPECT_EQ(GlobalConstants::ChnDocs, "Docs");
    EXPECT_EQ(GlobalConstants::ChnAnal, "Anal");
    EXPECT_EQ(GlobalConstants::PatternPrefab, "Pattern/Pattern");
    EXPECT_EQ(GlobalConstants::PatternNitroTokenPrefab, "Pattern/NitroToken");
    EXPECT_EQ(GlobalConstants::PatternCursorPrefab, "Pattern/Cursor");
    EXPECT_EQ(GlobalConstants::PatternDriftLaneLockPrefab, "Pattern/DriftLaneLock");
    EXPECT_EQ(GlobalConstants::ParticlesCarFXPrefab, "Particles/CarFX");
    // Exact comparison is fine for these floats: the constant and the expected value come from the
    // same literal, with no arithmetic in between to round.
    EXPECT_EQ(GlobalConstants::DriftEvaluationDistance, 30.0f);
    EXPECT_EQ(GlobalConstants::DriftAmplitudeMax, 4.5f);
    EXPECT_EQ(GlobalConstants::FishTailFrequencyTurnExit, 0.8f);
    EXPECT_EQ(GlobalConstants::TutorialTextCharDuration, 0.01f);
}

}  // namespace
}  // namespace Game
