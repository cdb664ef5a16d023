/*
 * Remembers the current world at construction, so EnterCall and LeaveCall reach the same one.
 */
#include "engine/core/EngineCallScope.h"

#include "engine/core/World.h"

namespace Engine {

EngineCallScope::EngineCallScope() : world_(World::Current()) {
    if (world_) world_->EnterCall();
}

EngineCallScope::~EngineCallScope() {
    if (world_) world_->LeaveCall();
}

}  // namespace Engine
