#pragma once

#include <string_view>

namespace Game::Services {

// The format names passed to the plug-in at initialisation.
struct TessaroMediationAdFormats {
    static constexpr std::string_view BANNER = "banner";
    static constexpr std::string_view INTERSTITIAL = "interstitial";
    static constexpr std::string_view REWARDED_VIDEO = "rewardedvideo";
};

}  // namespace Game::Services
