#include "game/data/GlobalConstants.h"

#include <utility>

#include "engine/platform/Localization.h"

namespace Game {

namespace {

GlobalConstants::TermResolver& Resolver() {
    static GlobalConstants::TermResolver resolver;
    return resolver;
}

// A term the table lacks reads as empty text: nothing here stands in for a missing translation.
std::string DefaultResolve(std::string_view term) {
    return Engine::Localization::Get(term).value_or(std::string());
}

}  // namespace

void GlobalConstants::SetTermResolver(TermResolver resolver) {
    Resolver() = std::move(resolver);
}

std::string GlobalConstants::Resolve(std::string_view term) {
    if (Resolver()) return Resolver()(term);
    return DefaultResolve(term);
}

std::string GlobalConstants::Text_InGame_YouWon() {
    return Resolve("InGame/Game_YouWon");
}
std::string GlobalConstants::Text_InGame_YouLost() {
    return Resolve("InGame/Game_YouLost");
}
std::string GlobalConstants::Text_InGameHUD_DistanceFormat() {
    return Resolve("InGame/GameHUD_DistanceFormat");
}
std::string GlobalConstants::Text_InGame_EffectNitro() {
    return Resolve("InGame/Game_EffectNitro");
}
std::string GlobalConstants::Text_InGame_Miss() {
    return Resolve("InGame/Game_Miss");
}
std::string GlobalConstants::Text_InGame_Good() {
    return Resolve("InGame/Game_Good");
}
std::string GlobalConstants::Text_InGame_Great() {
    return Resolve("InGame/Game_Great");
}
std::string GlobalConstants::Text_InGame_Excellent() {
    return Resolve("InGame/Game_Excellent");
}
std::string GlobalConstants::Text_InGame_Perfect() {
    return Resolve("InGame/Game_Perfect");
}
std::string GlobalConstants::Text_Menu_MessageTournamentCompleted() {
    return Resolve("Menus/MenuSelectGameMode_TournamentCompleted");
}
std::string GlobalConstants::Text_Menu_MessageGameCompleted() {
    return Resolve("Menus/MenuSelectGameMode_GameCompleted");
}
std::string GlobalConstants::Text_Menu_FuelRefillExplanation() {
    return Resolve("Menus/MenuBuyFuel_WatchFormat");
}
std::string GlobalConstants::Text_Menu_RequiredUpgrades() {
    return Resolve("Menus/MenuRequiredUpgrades");
}
std::string GlobalConstants::Text_MenuBuyFuel_TimeFormat_H() {
    return Resolve("Menus/MenuBuyFuel_TimeFormat_H");
}
std::string GlobalConstants::Text_MenuBuyFuel_TimeFormat_M() {
    return Resolve("Menus/MenuBuyFuel_TimeFormat_M");
}
std::string GlobalConstants::Text_MenuBuyFuel_TimeFormat_S() {
    return Resolve("Menus/MenuBuyFuel_TimeFormat_S");
}
std::string GlobalConstants::Text_MenuBuyFuel_Full() {
    return Resolve("Menus/MenuBuyFuel_Full");
}
std::string GlobalConstants::Text_MenuOptions_ON() {
    return Resolve("Menus/MenuOptions_ON");
}
std::string GlobalConstants::Text_MenuOptions_OFF() {
    return Resolve("Menus/MenuOptions_OFF");
}
std::string GlobalConstants::Text_MenuOptions_VersionFormat() {
    return Resolve("Menus/MenuOptions_VersionFormat");
}
std::string GlobalConstants::Text_MenuSelectMode_TournamentRace() {
    return Resolve("Menus/MenuSelectGameMode_TournamentRace");
}
std::string GlobalConstants::Text_Tutorial_MenuText_01() {
    return Resolve("Tutorial/MenuText_01");
}
std::string GlobalConstants::Text_Tutorial_MenuText_04() {
    return Resolve("Tutorial/MenuText_04");
}
std::string GlobalConstants::Text_Tutorial_MenuText_05() {
    return Resolve("Tutorial/MenuText_05");
}
std::string GlobalConstants::Text_Tutorial_MenuText_06() {
    return Resolve("Tutorial/MenuText_06");
}
std::string GlobalConstants::Text_Tutorial_MenuText_07() {
    return Resolve("Tutorial/MenuText_07");
}
std::string GlobalConstants::Text_Tutorial_MenuText_08() {
    return Resolve("Tutorial/MenuText_08");
}
std::string GlobalConstants::Text_Tutorial_MenuText_09() {
    return Resolve("Tutorial/MenuText_09");
}
std::string GlobalConstants::Text_Tutorial_MenuText_10() {
    return Resolve("Tutorial/MenuText_10");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_01() {
    return Resolve("Tutorial/InGame01Text_01");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_02() {
    return Resolve("Tutorial/InGame01Text_02");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_03() {
    return Resolve("Tutorial/InGame01Text_03");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_04() {
    return Resolve("Tutorial/InGame01Text_04");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_05() {
    return Resolve("Tutorial/InGame01Text_05");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_06() {
    return Resolve("Tutorial/InGame01Text_06");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_07() {
    return Resolve("Tutorial/InGame01Text_07");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_08() {
    return Resolve("Tutorial/InGame01Text_08");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_09() {
    return Resolve("Tutorial/InGame01Text_09");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_10() {
    return Resolve("Tutorial/InGame01Text_10");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_11() {
    return Resolve("Tutorial/InGame01Text_11");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_12() {
    return Resolve("Tutorial/InGame01Text_12");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_13() {
    return Resolve("Tutorial/InGame01Text_13");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_14() {
    return Resolve("Tutorial/InGame01Text_14");
}
std::string GlobalConstants::Text_Tutorial_InGame01Text_15() {
    return Resolve("Tutorial/InGame01Text_15");
}
std::string GlobalConstants::Text_Tutorial_InGame02Text_01() {
    return Resolve("Tutorial/InGame02Text_01");
}
std::string GlobalConstants::Text_Tutorial_InGame02Text_02() {
    return Resolve("Tutorial/InGame02Text_02");
}
std::string GlobalConstants::Text_Tutorial_InGame02Text_03() {
    return Resolve("Tutorial/InGame02Text_03");
}
std::string GlobalConstants::NotificationRelevantFuel() {
    return Resolve("Notifications/NotificationRelevantFuel");
}
std::string GlobalConstants::NotificationVisibilityD1() {
    return Resolve("Notifications/NotificationVisibilityD1");
}
std::string GlobalConstants::NotificationVisibilityD3() {
    return Resolve("Notifications/NotificationVisibilityD3");
}

}  // namespace Game
