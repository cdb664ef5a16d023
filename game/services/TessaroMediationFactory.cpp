/*
 * Picks the platform object by asking the bridge at each call, so the entry class has to be
 * registered before the wrapper first needs its object.
 */
#include "game/services/TessaroMediationFactory.h"

#include "engine/platform/AndroidBridge.h"
#include "game/services/TesaroMediationEditor.h"
#include "game/services/TessaroMediationAndroid.h"

namespace Game::Services {

std::unique_ptr<TessaroMediationObject> TessaroMediationFactory::InitMediationObjects() {
    if (Engine::AndroidBridge::IsRegistered(TessaroMediationAndroid::kGateClass))
        return std::make_unique<TessaroMediationAndroid>();
    return std::make_unique<TesaroMediationEditor>();
}

}  // namespace Game::Services
