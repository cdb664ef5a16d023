#pragma once

#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "game/race/ParticleSystemExecutor.h"

namespace Game::Race {

// One entry of a car effect: a particle system that emits for `duration` seconds, `startDelay` seconds of
// game time after the effect is played. Its executor is added to the system's object at first use.
struct ParticleSystemConfig {
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    float startDelay = 0.0f;
    float duration = 0.0f;
    Engine::Ref<ParticleSystemExecutor> executor;

    void StartParticlesLifeCycle();
    void StartEmission();
    void StopEmission();
    // The executor, made (and given this entry's timing) when there is none; null without a system.
    ParticleSystemExecutor* CheckIfExecutorOrCreateIt();
};

}  // namespace Game::Race
