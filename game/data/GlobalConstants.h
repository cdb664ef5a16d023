#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Game {

// Fixed localization terms and constants of the game. Each text getter resolves its term at every call, in
// the current language, so a language change shows at the next read.
struct GlobalConstants {
    // How a term becomes text. The document manager installs its localized-string lookup here; until then
    // terms are looked up in the engine's localization table directly. Passing an empty function restores
    // that.
    using TermResolver = std::function<std::string(std::string_view term)>;
    static void SetTermResolver(TermResolver resolver);
    static std::string Resolve(std::string_view term);

    static std::string Text_InGame_YouWon();
    static std::string Text_InGame_YouLost();
    static std::string Text_InGameHUD_DistanceFormat();
    static std::string Text_InGame_EffectNitro();
    static std::string Text_InGame_Miss();
    static std::string Text_InGame_Good();
    static std::string Text_InGame_Great();
    static std::string Text_InGame_Excellent();
    static std::string Text_InGame_Perfect();
    static std::string Text_Menu_MessageTournamentCompleted();
    static std::string Text_Menu_MessageGameCompleted();
    static std::string Text_Menu_FuelRefillExplanation();
    static std::string Text_Menu_RequiredUpgrades();
    static std::string Text_MenuBuyFuel_TimeFormat_H();
    static std::string Text_MenuBuyFuel_TimeFormat_M();
    static std::string Text_MenuBuyFuel_TimeFormat_S();
    static std::string Text_MenuBuyFuel_Full();
    static std::string Text_MenuOptions_ON();
    static std::string Text_MenuOptions_OFF();
    static std::string Text_MenuOptions_VersionFormat();
    static std::string Text_MenuSelectMode_TournamentRace();
    static std::string Text_Tutorial_MenuText_01();
    static std::string Text_Tutorial_MenuText_04();
    static std::string Text_Tutorial_MenuText_05();
    static std::string Text_Tutorial_MenuText_06();
    static std::string Text_Tutorial_MenuText_07();
    static std::string Text_Tutorial_MenuText_08();
    static std::string Text_Tutorial_MenuText_09();
    static std::string Text_Tutorial_MenuText_10();
    static std::string Text_Tutorial_InGame01Text_01();
    static std::string Text_Tutorial_InGame01Text_02();
    static std::string Text_Tutorial_InGame01Text_03();
    static std::string Text_Tutorial_InGame01Text_04();
    static std::string Text_Tutorial_InGame01Text_05();
    static std::string Text_Tutorial_InGame01Text_06();
    static std::string Text_Tutorial_InGame01Text_07();
    static std::string Text_Tutorial_InGame01Text_08();
    static std::string Text_Tutorial_InGame01Text_09();
    static std::string Text_Tutorial_InGame01Text_10();
    static std::string Text_Tutorial_InGame01Text_11();
    static std::string Text_Tutorial_InGame01Text_12();
    static std::string Text_Tutorial_InGame01Text_13();
    static std::string Text_Tutorial_InGame01Text_14();
    static std::string Text_Tutorial_InGame01Text_15();
    static std::string Text_Tutorial_InGame02Text_01();
    static std::string Text_Tutorial_InGame02Text_02();
    static std::string Text_Tutorial_InGame02Text_03();
    static std::string NotificationRelevantFuel();
    static std::string NotificationVisibilityD1();
    static std::string NotificationVisibilityD3();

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
