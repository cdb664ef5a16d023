/*
 * Checks each target for null first, so a missing test object or ad driver means nothing happens.
 */
#include "game/services/TestMediation.h"

#include "game/services/AdsManagerTMX.h"

namespace Game::Services {

void TestMediation::Start() {
    if (test_) test_->SetActive(false);
}

void TestMediation::MostrarTest() {
    if (AdsManagerTMX* ads = AdsManagerTMX::Instance()) ads->InitMediationTest();
}

}  // namespace Game::Services
