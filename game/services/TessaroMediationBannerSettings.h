#pragma once

#include <string_view>

namespace Game::Services {

enum class TessaroMediationBannerSize { SMART = 0, BANNER = 1 };
enum class TessaroMediationBannerPosition { BOTTOM = 0, TOP = 1 };

// Size and position of a banner, as numbers the plug-in takes.
class TessaroMediationBannerSettings {
  public:
    // "BANNER_TOP", "BANNER_BOTTOM" and "SMART_TOP" as they read; anything else is a smart banner at the
    // bottom.
    explicit TessaroMediationBannerSettings(std::string_view description);

    TessaroMediationBannerSize size = TessaroMediationBannerSize::SMART;
    TessaroMediationBannerPosition position = TessaroMediationBannerPosition::BOTTOM;

    static const TessaroMediationBannerSettings SMART_TOP;
    static const TessaroMediationBannerSettings SMART_BOTTOM;
    static const TessaroMediationBannerSettings BANNER_TOP;
    static const TessaroMediationBannerSettings BANNER_BOTTOM;
};

}  // namespace Game::Services
