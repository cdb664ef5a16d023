#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "game/services/TessaroMediationAndroid.h"
#include "game/services/TessaroMediationDelegate.h"

namespace Game::Services {

// The interface proxy the plug-in calls back on its own threads. Each callback is queued for the main thread
// through the dispatcher, except onShow, which stores the ad's size in the wrapper and then runs the
// receiver's OnShow at once on the calling thread. A callback whose arguments do not match its signature is
// a failed call.
class TessaroMediationAndroid::TessaroMediationListener : public Engine::BridgeObject {
  public:
    explicit TessaroMediationListener(std::shared_ptr<TessaroMediationDelegate::Handle> delegateObject);

    std::optional<Engine::BridgeValue> Call(std::string_view method,
                                            const std::vector<Engine::BridgeValue>& args) override;

  private:
    std::shared_ptr<TessaroMediationDelegate::Handle> delegateObject_;
};

}  // namespace Game::Services
