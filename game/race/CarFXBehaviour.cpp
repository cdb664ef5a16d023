/*
 * Plays and stops one car's particle effects in answer to race events. Start subscribes to the
 * current race context and OnDestroy unsubscribes; the handlers that receive a player index ignore
 * other cars. The inUber_ flag ties the handlers together: uber-nitro changes set and clear it,
 * combo gains choose their effect by it, and drift events are ignored while it is set. The
 * beginning of a race stops the effects and clears the flag.
 */
#include "game/race/CarFXBehaviour.h"

#include "game/race/RaceContext.h"

namespace Game::Race {

void CarFXBehaviour::PlayArrayOfParticleSystems(Effect& particleSystems) {
    for (ParticleSystemConfig& config : particleSystems)
        config.StartParticlesLifeCycle();
}

void CarFXBehaviour::StopArrayOfParticleSystems(Effect& particleSystems) {
    for (ParticleSystemConfig& config : particleSystems)
        config.StopEmission();
}

void CarFXBehaviour::StopAllParticles() {
    StopArrayOfParticleSystems(particleSystemNitroTokenGet_);
    StopArrayOfParticleSystems(particleSystemNitroTokenFail_);
    StopArrayOfParticleSystems(particleSystemNitroTokenGetInUber_);
    StopArrayOfParticleSystems(particleSystemNitroConversion_);
    StopArrayOfParticleSystems(particleSystemNitroStart_);
    StopArrayOfParticleSystems(particleSystemNitroStartSlow_);
}

void CarFXBehaviour::Awake() {
    StopAllParticles();
}

void CarFXBehaviour::Start() {
    RaceContext* race = RaceContext::Current();
    // With no current race context nothing is subscribed, so no race event reaches this car's
    // effects.
    if (!race) return;
    race->OnBeginRace.AddOnce(this, &CarFXBehaviour::OnBeginRace);
    race->OnComboChange.AddOnce(this, &CarFXBehaviour::OnComboChange);
    race->OnDrift.AddOnce(this, &CarFXBehaviour::OnDrift);
    race->OnUberNitroStateChange.AddOnce(this, &CarFXBehaviour::OnUberNitroStateChange);
}

void CarFXBehaviour::OnDestroy() {
    RaceContext* race = RaceContext::Current();
    // The context may already be gone when the car is destroyed, and then there is nothing to
    // unsubscribe from.
    if (!race) return;
    race->OnBeginRace.Remove(this, &CarFXBehaviour::OnBeginRace);
    race->OnComboChange.Remove(this, &CarFXBehaviour::OnComboChange);
    race->OnDrift.Remove(this, &CarFXBehaviour::OnDrift);
    race->OnUberNitroStateChange.Remove(this, &CarFXBehaviour::OnUberNitroStateChange);
}

void CarFXBehaviour::OnBeginRace() {
    StopAllParticles();
    inUber_ = false;
}

void CarFXBehaviour::OnComboChange(int playerIndex, bool /*isUser*/, int oldValue, int newValue,
                                   float /*newNitroValue*/) {
    if (playerIndex != playerIndex_) return;
    // A change from 2 to 3 plays a get effect and one from 3 to 0 the fail effect. A change from 0
    // to 0 also plays the fail effect, so a miss with no combo to lose still shows, while 2 to 2
    // plays nothing.
    if (newValue > oldValue) {
        PlayArrayOfParticleSystems(inUber_ ? particleSystemNitroTokenGetInUber_
                                           : particleSystemNitroTokenGet_);
    } else if (newValue < oldValue || newValue == 0) {
        PlayArrayOfParticleSystems(particleSystemNitroTokenFail_);
    }
}

void CarFXBehaviour::OnDrift(int playerIndex, bool /*isUser*/, bool isStart, bool /*isContinue*/,
                             bool isFinish, float /*trackPos*/, float /*driftAngle*/,
                             float /*driftCompletionPercentage*/, float newNitroValue,
                             float /*newUberNitroValue*/) {
    // During uber-nitro even the stop below is skipped, which is why OnUberNitroStateChange stops
    // the conversion effect itself when uber-nitro begins.
    if (playerIndex != playerIndex_ || inUber_) return;
    if (newNitroValue > 0.0f && isStart) PlayArrayOfParticleSystems(particleSystemNitroConversion_);
    // Tested apart from the start, so running out of nitro in mid-drift stops the effect before
    // the drift finishes; it plays again only at a later isStart.
    if (newNitroValue <= 0.0f || isFinish) StopArrayOfParticleSystems(particleSystemNitroConversion_);
}

void CarFXBehaviour::OnUberNitroStateChange(int playerIndex, bool isUser, bool isEnabled) {
    if (playerIndex != playerIndex_) return;
    // The effect is chosen afresh on each event, so the disabling event must carry the same isUser
    // as the enabling one to stop the effect that was started.
    Effect& start = isUser ? particleSystemNitroStart_ : particleSystemNitroStartSlow_;
    if (isEnabled) {
        inUber_ = true;
        StopArrayOfParticleSystems(particleSystemNitroConversion_);
        PlayArrayOfParticleSystems(start);
    } else {
        inUber_ = false;
        StopArrayOfParticleSystems(start);
    }
}

}  // namespace Game::Race
