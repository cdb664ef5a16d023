#include "game/race/RaceContext.h"

namespace Game::Race {

namespace {

struct Registration {
    RaceContext* context = nullptr;
    Engine::Ref<const Engine::Component> owner;
};

Registration& Registered() {
    static Registration registration;
    return registration;
}

}  // namespace

RaceContext::~RaceContext() {
    UnregisterRaceContext();
}

RaceContext* RaceContext::Current() {
    Registration& r = Registered();
    return r.owner ? r.context : nullptr;
}

void RaceContext::RegisterRaceContext(const Engine::Component& owner) {
    Registered() = Registration{this, Engine::Ref<const Engine::Component>(&owner)};
}

void RaceContext::UnregisterRaceContext() {
    Registration& r = Registered();
    if (r.context == this) r = Registration{};
}

}  // namespace Game::Race
