#pragma once

namespace Engine {

class World;

// Holds back the freeing of objects destroyed in the current world (if there is one) until the outermost
// engine call under way ends, as the world's own calls do. For callers that may run outside any engine call
// and call out to arbitrary code (Event::Raise), without needing the world's definition.
class EngineCallScope {
  public:
    EngineCallScope();
    ~EngineCallScope();
    EngineCallScope(const EngineCallScope&) = delete;
    EngineCallScope& operator=(const EngineCallScope&) = delete;

  private:
    World* world_;
};

}  // namespace Engine
