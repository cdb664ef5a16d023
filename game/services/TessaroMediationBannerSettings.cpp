/*
 * Maps a banner's name to size and position by exact, case-sensitive comparison, changing only
 * what differs from the class defaults.
 */
#include "game/services/TessaroMediationBannerSettings.h"

namespace Game::Services {

TessaroMediationBannerSettings::TessaroMediationBannerSettings(std::string_view description) {
    // The two tests are independent: "SMART_TOP" fails this one and keeps SMART, then passes the
    // next and becomes TOP.
    if (description == "BANNER_TOP" || description == "BANNER_BOTTOM")
        size = TessaroMediationBannerSize::BANNER;
    if (description == "BANNER_TOP" || description == "SMART_TOP")
        position = TessaroMediationBannerPosition::TOP;
}

const TessaroMediationBannerSettings TessaroMediationBannerSettings::SMART_TOP("SMART_TOP");
const TessaroMediationBannerSettings TessaroMediationBannerSettings::SMART_BOTTOM("SMART_BOTTOM");
const TessaroMediationBannerSettings TessaroMediationBannerSettings::BANNER_TOP("BANNER_TOP");
const TessaroMediationBannerSettings TessaroMediationBannerSettings::BANNER_BOTTOM("BANNER_BOTTOM");

}  // namespace Game::Services
