#pragma once

#include <memory>

#include "game/services/TessaroMediationObject.h"

namespace Game::Services {

class TessaroMediationFactory {
  public:
    // The bridge's platform object when the plug-in's entry class is on the device bridge (a device, or the
    // desktop's stand-in network), else the logging stand-in.
    static std::unique_ptr<TessaroMediationObject> InitMediationObjects();
};

}  // namespace Game::Services
