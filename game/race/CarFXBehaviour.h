#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/race/ParticleSystemConfig.h"

namespace Game::Race {

class RaceContext;

// The nitro effects of one player's car, placed by the race under the car's drift pivot. It follows the race
// manager's events for its own player: a burst when a nitro token is taken (another in uber-nitro mode), a
// burst when the combo breaks, the conversion stream while a drift turns nitro into speed, and the uber-nitro
// start (a separate one for the opponent). Each effect is a list of timed particle-system entries, so one
// event can play a sequence.
class CarFXBehaviour : public Engine::Behaviour {
  public:
    using Effect = std::vector<ParticleSystemConfig>;

    int PlayerIndex() const { return playerIndex_; }
    void SetPlayerIndex(int index) { playerIndex_ = index; }
    bool InUber() const { return inUber_; }

    // Template settings: the six effects.
    Effect& ParticleSystemNitroTokenGet() { return particleSystemNitroTokenGet_; }
    void SetParticleSystemNitroTokenGet(Effect effect) { particleSystemNitroTokenGet_ = std::move(effect); }
    Effect& ParticleSystemNitroTokenFail() { return particleSystemNitroTokenFail_; }
    void SetParticleSystemNitroTokenFail(Effect effect) { particleSystemNitroTokenFail_ = std::move(effect); }
    Effect& ParticleSystemNitroTokenGetInUber() { return particleSystemNitroTokenGetInUber_; }
    void SetParticleSystemNitroTokenGetInUber(Effect effect) {
        particleSystemNitroTokenGetInUber_ = std::move(effect);
    }
    Effect& ParticleSystemNitroConversion() { return particleSystemNitroConversion_; }
    void SetParticleSystemNitroConversion(Effect effect) {
        particleSystemNitroConversion_ = std::move(effect);
    }
    Effect& ParticleSystemNitroStart() { return particleSystemNitroStart_; }
    void SetParticleSystemNitroStart(Effect effect) { particleSystemNitroStart_ = std::move(effect); }
    Effect& ParticleSystemNitroStartSlow() { return particleSystemNitroStartSlow_; }
    void SetParticleSystemNitroStartSlow(Effect effect) { particleSystemNitroStartSlow_ = std::move(effect); }

    static void PlayArrayOfParticleSystems(Effect& particleSystems);
    static void StopArrayOfParticleSystems(Effect& particleSystems);
    // Stops the six effects in the order above.
    void StopAllParticles();

    // The race manager's events.
    void OnBeginRace();
    void OnComboChange(int playerIndex, bool isUser, int oldValue, int newValue, float newNitroValue);
    void OnDrift(int playerIndex, bool isUser, bool isStart, bool isContinue, bool isFinish, float trackPos,
                 float driftAngle, float driftCompletionPercentage, float newNitroValue,
                 float newUberNitroValue);
    void OnUberNitroStateChange(int playerIndex, bool isUser, bool isEnabled);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    int playerIndex_ = 0;
    Effect particleSystemNitroTokenGet_;
    Effect particleSystemNitroTokenFail_;
    Effect particleSystemNitroTokenGetInUber_;
    Effect particleSystemNitroConversion_;
    Effect particleSystemNitroStart_;
    Effect particleSystemNitroStartSlow_;
    bool inUber_ = false;
};

}  // namespace Game::Race
