/*
 * Keeps the current race context in a slot of the current world, together with a reference to the
 * component that registered it.
 */
#include "game/race/RaceContext.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Game::Race {

namespace {

// The world's registration: one per world, so that every test's world starts without one.
struct RaceContextSlot {
    explicit RaceContextSlot(Engine::World& /*world*/) {}
    RaceContext* context = nullptr;
    Engine::Ref<const Engine::Component> owner;
};

}  // namespace

// Covers a context destroyed while still registered; after an earlier unregistration it changes
// nothing.
RaceContext::~RaceContext() {
    UnregisterRaceContext();
}

RaceContext* RaceContext::Current() {
    Engine::World* world = Engine::World::Current();
    const RaceContextSlot* slot = world ? world->FindService<RaceContextSlot>() : nullptr;
    // The owner reference is tested first, so once that component is destroyed the stored pointer
    // is no longer handed out.
    return slot != nullptr && slot->owner ? slot->context : nullptr;
}

void RaceContext::RegisterRaceContext(const Engine::Component& owner) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return;
    RaceContextSlot& slot = world->Service<RaceContextSlot>();
    slot.context = this;
    slot.owner = Engine::Ref<const Engine::Component>(&owner);
}

void RaceContext::UnregisterRaceContext() {
    Engine::World* world = Engine::World::Current();
    RaceContextSlot* slot = world ? world->FindService<RaceContextSlot>() : nullptr;
    // A context replaced by a later registration must not clear its successor's slot.
    if (slot == nullptr || slot->context != this) return;
    slot->context = nullptr;
    slot->owner.reset();
}

}  // namespace Game::Race
