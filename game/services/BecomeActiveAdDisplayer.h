#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Game::Services {

// Bookkeeping for an ad on return to the app, for an ad source that reports through GenericAdListener. It
// requests no ad: a second after focus returns, a ready ad counts as used when none is displayed.
class BecomeActiveAdDisplayer : public Engine::Behaviour {
  public:
    static constexpr std::string_view TAG_BECOME_ACTIVE = "application-did-become-active";
    static constexpr float kFocusWaitSeconds = 1.0f;
    static constexpr float kHideWaitSeconds = 5.0f;

    // "show" marks an ad displayed, "hide" or "failed" clears that 5 s later, "available" with
    // TAG_BECOME_ACTIVE marks an ad ready.
    void GenericAdListener(std::string_view state, std::string_view tag);

    bool IsThereAnAdBeingDisplayed() const { return isThereAnAdBeingDisplayed_; }
    bool IsAdReady() const { return isAdReady_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnApplicationFocus(bool hasFocus);
    Engine::Routine AfterFocus();
    Engine::Routine AfterHide();

    bool isThereAnAdBeingDisplayed_ = true;
    bool isAdReady_ = false;
};

}  // namespace Game::Services
