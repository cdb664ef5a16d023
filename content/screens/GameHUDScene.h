#pragma once

#include <string_view>

namespace Game::Content {

inline constexpr std::string_view kGameHUDSceneName = "SCR_GameHUD";

// The race HUD's screen scene: "ScreenObjects" holding the HUD canvas with its view, laid out for the 1920 x
// 1082 reference. Bottom to top: the full-screen touch panel, the failed-press corners, the panel of time and
// speed (top left), the nitro panel and its uber-nitro twin (top centre), the lead panel and the pause button
// (top right), the progress bars (bottom centre), the uber-nitro start corners, the text effects' anchors and
// the pause menu over everything. Its sprites are the atlas's: register the atlas before building it.
void RegisterGameHUDScene();

}  // namespace Game::Content
