#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace TessaroPlatform::DesignPatterns {

// Base of every manager: a scene component whose creation step registers it as the one instance of T.
// Nothing is created on demand. Once any instance of T has been destroyed, `Instance` answers null for the
// rest of the run (a run is the life of one engine world).
template <typename T>
class Singleton : public Engine::Behaviour {
  public:
    static T* Instance() {
        Engine::World* world = Engine::World::Current();
        if (world == nullptr || s_destroyedInRun == world->runId()) return nullptr;
        return RegisteredIn(world->runId());
    }

  protected:
    // Subclasses that add creation work override this and call it first.
    void Awake() override {
        const std::uint64_t run = gameObject()->world()->runId();
        if (RegisteredIn(run)) Engine::Log::Error("Existe más de una instancia de " + TypeName());
        s_instance = static_cast<T*>(this);
        s_instanceRun = run;
    }

    // Final so that the registration is always cleared; subclasses put their own work in OnSingletonDestroy.
    void OnDestroy() final {
        s_instance.reset();
        s_destroyedInRun = gameObject()->world()->runId();
        OnSingletonDestroy();
    }
    virtual void OnSingletonDestroy() {}

  private:
    // The registration counts only in the run that made it: an instance living in another (outer) world is
    // not this run's.
    static T* RegisteredIn(std::uint64_t run) { return s_instanceRun == run ? s_instance.get() : nullptr; }

    static inline Engine::Ref<T> s_instance;
    static inline std::uint64_t s_instanceRun = 0;
    static inline std::uint64_t s_destroyedInRun = 0;
};

}  // namespace TessaroPlatform::DesignPatterns
