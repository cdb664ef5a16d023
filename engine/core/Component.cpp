/*
 * Passes a component's calls on to what carries them out: name, transform and messages go to the
 * game object, routines and delayed calls to that object's world or its scheduler. The enabled
 * flag is the only state changed here. The owner is followed without a null check, so the
 * forwarding calls need a component already attached to an object in a world.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

std::string Component::TypeName() const {
    return ShortTypeName(typeid(*this));
}

void Component::SendMessage(std::string_view message) const {
    gameObject_->SendMessage(message);
}

void Behaviour::SetEnabled(bool value) {
    // An unchanged value stops here, so the world re-evaluates the behaviour only on a real
    // switch.
    if (enabled_ == value) return;
    enabled_ = value;
    gameObject()->world()->RefreshRunnable(this);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    return gameObject()->world()->StartRoutine(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    gameObject()->world()->scheduler_.StopRoutine(this, id);
}

void Behaviour::StopAllRoutines() {
    gameObject()->world()->scheduler_.StopRoutinesOf(this);
}

bool Behaviour::IsRoutineRunning(RoutineId id) const {
    return gameObject()->world()->scheduler_.IsRoutineRunning(this, id);
}

void Behaviour::Invoke(const std::string& name, float seconds, std::function<void()> fn) {
    // A single call takes the repeating path with -1 as its rate.
    InvokeRepeating(name, seconds, -1, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string& name, float seconds, float repeatRate,
                                std::function<void()> fn) {
    World& world = *gameObject()->world();
    // A negative delay counts as zero: at time 10, 2.5 is due at 12.5 and -1 at 10.
    world.scheduler_.AddInvoke(this, lifeToken(), name, world.time().time + std::max(0.0f, seconds),
                               repeatRate, std::move(fn));
}

void Behaviour::CancelInvoke(const std::string& name) {
    gameObject()->world()->scheduler_.CancelInvoke(this, &name);
}

void Behaviour::CancelInvoke() {
    // A null name stands for all names.
    gameObject()->world()->scheduler_.CancelInvoke(this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return gameObject()->world()->scheduler_.IsInvoking(this, &name);
}

bool Behaviour::IsInvoking() const {
    return gameObject()->world()->scheduler_.IsInvoking(this, nullptr);
}

}  // namespace Engine
