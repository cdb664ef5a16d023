#pragma once

#include "engine/core/Component.h"

namespace TessaroPlatform::UI {

// Base of the loading-screen component. The screen manager finds it on its loading-screen root itself (not on
// a child) and reports the progress of the loads that asked for the loading screen while the root is shown.
class LoadingProgressUpdate : public Engine::Behaviour {
  public:
    // The largest progress of those loads over 0.9, the value at which a scene has loaded: it reaches 1 as
    // the last one completes, and is not clamped.
    virtual void OnLoadingProgressUpdate(float /*progress*/) {}

  protected:
    // Reports 0 once, so the bar starts empty.
    void Start() override { OnLoadingProgressUpdate(0.0f); }
};

}  // namespace TessaroPlatform::UI
