#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Race {

// Runs the timing of one car-effect entry on its particle system's object: after a delay of game time the
// system's emission goes on, and after the entry's duration off again. Added to the system's object at the
// entry's first use.
class ParticleSystemExecutor : public Engine::Behaviour {
  public:
    Engine::ParticleSystem* System() const { return particleSystem_.get(); }
    float StartDelay() const { return startDelay_; }
    float Duration() const { return duration_; }
    void SetConfig(Engine::ParticleSystem* system, float startDelay, float duration);

    // Starts the timed emission again from its delay, cancelling one under way.
    void StartParticlesLifeCycle();
    void StartEmission();
    // Cancels the timed emission, pending start included, and switches the emission off.
    void StopEmission();
    bool IsLifeCycleRunning() const;

  private:
    Engine::Routine ParticlesLifeCycle();
    void SwitchEmission(bool enabled);

    Engine::Ref<Engine::ParticleSystem> particleSystem_;
    float startDelay_ = 0.0f;
    float duration_ = 0.0f;
    Engine::RoutineId particlesLifeCycle_ = 0;
};

}  // namespace Game::Race
