/*
 * Switches a particle system's emission on after a delay and off after a duration, in one routine
 * whose id is kept for cancelling and asking. SetConfig comes first, as the routine reads its
 * times from the fields.
 */
#include "game/race/ParticleSystemExecutor.h"

namespace Game::Race {

void ParticleSystemExecutor::SetConfig(Engine::ParticleSystem* system, float startDelay, float duration) {
    particleSystem_ = system;
    startDelay_ = startDelay;
    duration_ = duration;
}

void ParticleSystemExecutor::StartParticlesLifeCycle() {
    if (particlesLifeCycle_ != 0) StopRoutine(particlesLifeCycle_);
    particlesLifeCycle_ = 0;
    particlesLifeCycle_ = StartRoutine(ParticlesLifeCycle());
}

// Leaves a life cycle under way alone, which then still switches the emission off at its end.
void ParticleSystemExecutor::StartEmission() {
    SwitchEmission(true);
}

void ParticleSystemExecutor::StopEmission() {
    // The routines go first, so that a pending start cannot switch the emission on again.
    StopAllRoutines();
    particlesLifeCycle_ = 0;
    SwitchEmission(false);
}

bool ParticleSystemExecutor::IsLifeCycleRunning() const {
    return particlesLifeCycle_ != 0 && IsRoutineRunning(particlesLifeCycle_);
}

Engine::Routine ParticleSystemExecutor::ParticlesLifeCycle() {
    // A delay of no time switches on at once rather than a frame late.
    if (startDelay_ > 0.0f) co_await Engine::WaitForSeconds(startDelay_);
    SwitchEmission(true);
    co_await Engine::WaitForSeconds(duration_);
    SwitchEmission(false);
}

void ParticleSystemExecutor::SwitchEmission(bool enabled) {
    if (particleSystem_) particleSystem_->SetEmissionEnabled(enabled);
}

}  // namespace Game::Race
