#pragma once

#include <string_view>

namespace Game::Services {

// The ad placements (zone tags) the game requests, as the mediation plug-in knows them.
struct AdPlacements {
    // Banner for the whole race (the race start).
    static constexpr std::string_view kBannerBeginRace = "Banner-begin-race";
    // Interstitials: the race end, the result screen's retry by ad, the buy-fuel popup's ad button.
    static constexpr std::string_view kEndRace = "Korva-end-race";
    static constexpr std::string_view kRetryRace = "KORVA-retry-race";
    static constexpr std::string_view kRefillFuel = "KORVA-refill-fuel";
    // The ad driver's own: regained focus, the timer, the first interstitial and the first banner loaded.
    static constexpr std::string_view kBackFromBackground = "back-to-game-from-background";
    static constexpr std::string_view kByTime = "by-time";
    static constexpr std::string_view kFirstAd = "KORVA-first-ad";
    static constexpr std::string_view kFirstBanner = "KORVA-first-banner";
};

}  // namespace Game::Services
