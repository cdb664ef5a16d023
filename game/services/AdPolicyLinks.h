#pragma once

#include <functional>

namespace Game::Managers {

// The screens the ad timing policy tells apart.
enum class AdPolicyScreen { Other, MainMenu, SelectMode, Result, RaceHud };

// What the ad timing policy reaches outside itself: the screen manager, analytics, the audio manager and the
// user's settings. The game wires these where it puts the policy in a scene; an empty link is skipped (a
// missing user setting reads as on).
struct AdPolicyLinks {
    // Attaches the handler to the screen manager's transition-end event, for good, with the ended screen
    // told apart and the transition's direction.
    std::function<void(std::function<void(AdPolicyScreen, bool)>)> AttachTransitionEnd;
    // Whether a screen of that kind is visible.
    std::function<bool(AdPolicyScreen)> IsScreenVisible;
    // The analytics front's refresh of its custom dimensions.
    std::function<void()> RefreshAnalyticsDimensions;
    // The audio manager's category volumes: effects, then music.
    std::function<void(float, float)> SetVolumes;
    // The user's sound and music settings.
    std::function<bool()> UserSoundOn;
    std::function<bool()> UserMusicOn;
};

}  // namespace Game::Managers
