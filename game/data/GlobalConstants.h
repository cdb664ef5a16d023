#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Game {

// The localized texts that code shows: X(getter, term). This one list declares the getters, defines them and
// lists their terms (AllTerms), so the translation checks see exactly the terms the game asks for. The
// "...Format" terms, "Menus/MenuRequiredUpgrades" and "Tutorial/InGame01Text_05" are format texts: their
// readers fill "{0}".
// clang-format off
#define GAME_GLOBAL_CONSTANTS_TERMS(X) \
    X(Text_InGame_YouWon, "InGame/Game_YouWon") \
    X(Text_InGame_YouLost, "InGame/Game_YouLost") \
    X(Text_InGameHUD_DistanceFormat, "InGame/GameHUD_DistanceFormat") \
    X(Text_InGame_EffectNitro, "InGame/Game_EffectNitro") \
    X(Text_InGame_Miss, "InGame/Game_Miss") \
    X(Text_InGame_Good, "InGame/Game_Good") \
    X(Text_InGame_Great, "InGame/Game_Great") \
    X(Text_InGame_Excellent, "InGame/Game_Excellent") \
    X(Text_InGame_Perfect, "InGame/Game_Perfect") \
    X(Text_Menu_MessageTournamentCompleted, "Menus/MenuSelectGameMode_TournamentCompleted") \
    X(Text_Menu_MessageGameCompleted, "Menus/MenuSelectGameMode_GameCompleted") \
    X(Text_Menu_FuelRefillExplanation, "Menus/MenuBuyFuel_WatchFormat") \
    X(Text_Menu_RequiredUpgrades, "Menus/MenuRequiredUpgrades") \
    X(Text_MenuBuyFuel_TimeFormat_H, "Menus/MenuBuyFuel_TimeFormat_H") \
    X(Text_MenuBuyFuel_TimeFormat_M, "Menus/MenuBuyFuel_TimeFormat_M") \
    X(Text_MenuBuyFuel_TimeFormat_S, "Menus/MenuBuyFuel_TimeFormat_S") \
    X(Text_MenuBuyFuel_Full, "Menus/MenuBuyFuel_Full") \
    X(Text_MenuOptions_ON, "Menus/MenuOptions_ON") \
    X(Text_MenuOptions_OFF, "Menus/MenuOptions_OFF") \
    X(Text_MenuOptions_VersionFormat, "Menus/MenuOptions_VersionFormat") \
    X(Text_MenuSelectMode_TournamentRace, "Menus/MenuSelectGameMode_TournamentRace") \
    X(Text_Tutorial_MenuText_01, "Tutorial/MenuText_01") \
    X(Text_Tutorial_MenuText_04, "Tutorial/MenuText_04") \
    X(Text_Tutorial_MenuText_05, "Tutorial/MenuText_05") \
    X(Text_Tutorial_MenuText_06, "Tutorial/MenuText_06") \
    X(Text_Tutorial_MenuText_07, "Tutorial/MenuText_07") \
    X(Text_Tutorial_MenuText_08, "Tutorial/MenuText_08") \
    X(Text_Tutorial_MenuText_09, "Tutorial/MenuText_09") \
    X(Text_Tutorial_MenuText_10, "Tutorial/MenuText_10") \
    X(Text_Tutorial_InGame01Text_01, "Tutorial/InGame01Text_01") \
    X(Text_Tutorial_InGame01Text_02, "Tutorial/InGame01Text_02") \
    X(Text_Tutorial_InGame01Text_03, "Tutorial/InGame01Text_03") \
    X(Text_Tutorial_InGame01Text_04, "Tutorial/InGame01Text_04") \
    X(Text_Tutorial_InGame01Text_05, "Tutorial/InGame01Text_05") \
    X(Text_Tutorial_InGame01Text_06, "Tutorial/InGame01Text_06") \
    X(Text_Tutorial_InGame01Text_07, "Tutorial/InGame01Text_07") \
    X(Text_Tutorial_InGame01Text_08, "Tutorial/InGame01Text_08") \
    X(Text_Tutorial_InGame01Text_09, "Tutorial/InGame01Text_09") \
    X(Text_Tutorial_InGame01Text_10, "Tutorial/InGame01Text_10") \
    X(Text_Tutorial_InGame01Text_11, "Tutorial/InGame01Text_11") \
    X(Text_Tutorial_InGame01Text_12, "Tutorial/InGame01Text_12") \
    X(Text_Tutorial_InGame01Text_13, "Tutorial/InGame01Text_13") \
    X(Text_Tutorial_InGame01Text_14, "Tutorial/InGame01Text_14") \
    X(Text_Tutorial_InGame01Text_15, "Tutorial/InGame01Text_15") \
    X(Text_Tutorial_InGame02Text_01, "Tutorial/InGame02Text_01") \
    X(Text_Tutorial_InGame02Text_02, "Tutorial/InGame02Text_02") \
    X(Text_Tutorial_InGame02Text_03, "Tutorial/InGame02Text_03") \
    X(NotificationRelevantFuel, "Notifications/NotificationRelevantFuel") \
    X(NotificationVisibilityD1, "Notifications/NotificationVisibilityD1") \
    X(NotificationVisibilityD3, "Notifications/NotificationVisibilityD3")
// clang-format on

// Fixed localization terms and constants of the game. Each text getter resolves its term at every call, in
// the current language, so a language change shows at the next read.
struct GlobalConstants {
    // How a term becomes text. The document manager installs its localized-string lookup here; until then
    // terms are looked up in the engine's localization table directly. Passing an empty function restores
    // that.
    using TermResolver = std::function<std::string(std::string_view term)>;
    static void SetTermResolver(TermResolver resolver);
    static std::string Resolve(std::string_view term);

#define GAME_GC_DECLARE_TEXT(getter, term) static std::string getter();
    GAME_GLOBAL_CONSTANTS_TERMS(GAME_GC_DECLARE_TEXT)
#undef GAME_GC_DECLARE_TEXT

    // Every term the getters above ask for, in table order.
    static std::span<const std::string_view> AllTerms();

    static constexpr std::string_view ChnGame = "Game";
    static constexpr std::string_view ChnDocs = "Docs";
    static constexpr std::string_view ChnAnal = "Anal";
    static constexpr std::string_view PatternPrefab = "Pattern/Pattern";
    static constexpr std::string_view PatternNitroTokenPrefab = "Pattern/NitroToken";
    static constexpr std::string_view PatternCursorPrefab = "Pattern/Cursor";
    static constexpr std::string_view PatternDriftLaneLockPrefab = "Pattern/DriftLaneLock";
    static constexpr std::string_view ParticlesCarFXPrefab = "Particles/CarFX";
    // Distance along the circuit, m, that the automatic pedals look at a turn.
    static constexpr float DriftEvaluationDistance = 30.0f;
    static constexpr float DriftAmplitudeMax = 4.5f;
    // Frequency of the fish-tail swing started at a turn exit.
    static constexpr float FishTailFrequencyTurnExit = 0.8f;
    // Seconds per character of the tutorial overlay's typed texts.
    static constexpr float TutorialTextCharDuration = 0.01f;
};

}  // namespace Game
