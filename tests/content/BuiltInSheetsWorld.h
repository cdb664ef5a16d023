#pragma once

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/data/DocumentManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Testing {

// A world with the built-in sheets, made once for a whole suite of content checks: an empty data directory
// (so no cache, only the built-in copies), a manual clock, and the log captured from before the sheets load,
// so a suite can check that loading complained about nothing.
class BuiltInSheetsWorld {
  public:
    BuiltInSheetsWorld() : manager_(Managers::DocumentManager::Create()) {}

    Engine::World& world() { return world_; }
    Engine::LogCapture& capture() { return capture_; }
    // False when the document manager could not be made; manager() is then not to be called.
    bool hasManager() const { return manager_ != nullptr; }
    Managers::DocumentManager& manager() { return *manager_; }

  private:
    // Declared in the order they are made; they go in reverse.
    Engine::Testing::ScopedDataDirs dirs_;
    Engine::World world_{std::make_unique<Engine::ManualRealClock>()};
    Engine::LogCapture capture_;
    Managers::DocumentManager* manager_;
};

}  // namespace Game::Testing
