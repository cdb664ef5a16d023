/*
 * Answers ad operations with a log line and nothing more, so the calling code can run where no ad
 * can be shown.
 */
#include "game/services/TesaroMediationEditor.h"

#include "engine/core/Log.h"

namespace Game::Services {

// The app id is never logged: only the operation's name.
void TesaroMediationEditor::InitTessaroWithAppId(std::string_view, TessaroMediationDelegate*,
                                                 const std::vector<std::string>&) {
    // The delegate is neither kept nor called, so no load or close report follows from this
    // object.
    Engine::Log::Info("InitTessaroWithAppId");
}

void TesaroMediationEditor::ShowBannerWithZoneId(std::string_view) {
    Engine::Log::Info("ShowBannerWithZoneId");
}

void TesaroMediationEditor::ShowBannerWithZoneId(std::string_view, const TessaroMediationBannerSettings&) {
    // Both banner overloads log the same text, so the log does not tell whether settings were
    // given.
    Engine::Log::Info("ShowBannerWithZoneId");
}

void TesaroMediationEditor::ShowInterstitialWithZoneId(std::string_view) {
    Engine::Log::Info("ShowInterstitialWithZoneId");
}

void TesaroMediationEditor::ShowVideoRewardedWithZoneId(std::string_view) {
    Engine::Log::Info("ShowVideoRewardedWithZoneId");
}

void TesaroMediationEditor::SetLogging(bool) {
    Engine::Log::Info("SetLogging");
}

void TesaroMediationEditor::SetUserConsent(bool) {
    // The value passed is left out of the line, so the log shows that consent was set but not
    // which way.
    Engine::Log::Info("SetUserConsent");
}

void TesaroMediationEditor::InitTest(std::string_view) {
    Engine::Log::Info("InitTest");
}

void TesaroMediationEditor::Hide() {
    Engine::Log::Info("Hide");
}

}  // namespace Game::Services
