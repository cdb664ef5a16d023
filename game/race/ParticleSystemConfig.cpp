/*
 * Forwards a car effect's particle calls to an executor that is created on demand; without a
 * particle system the calls do nothing.
 */
#include "game/race/ParticleSystemConfig.h"

#include "engine/core/GameObject.h"

namespace Game::Race {

ParticleSystemExecutor* ParticleSystemConfig::CheckIfExecutorOrCreateIt() {
    if (!executor && particleSystem) {
        executor = particleSystem->gameObject()->AddComponent<ParticleSystemExecutor>();
        // The timing is handed over only when the executor is created, so startDelay and duration
        // must be set before the first call.
        if (executor) executor->SetConfig(particleSystem.get(), startDelay, duration);
    }
    return executor.get();
}

void ParticleSystemConfig::StartParticlesLifeCycle() {
    if (ParticleSystemExecutor* e = CheckIfExecutorOrCreateIt()) e->StartParticlesLifeCycle();
}

void ParticleSystemConfig::StartEmission() {
    if (ParticleSystemExecutor* e = CheckIfExecutorOrCreateIt()) e->StartEmission();
}

void ParticleSystemConfig::StopEmission() {
    if (ParticleSystemExecutor* e = CheckIfExecutorOrCreateIt()) e->StopEmission();
}

}  // namespace Game::Race
