#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/BoxCollider.h"

namespace Game::Race {

// The finish line of a race: one box zone, laid across the road at the finish position, that the race tests
// the cars' front points against.
class FinishLineBehaviour : public Engine::Behaviour {
  public:
    Engine::BoxCollider* ColliderFinishLine() const { return colliderFinishLine_.get(); }
    void SetColliderFinishLine(Engine::BoxCollider* box) { colliderFinishLine_ = box; }

    // Whether the world point lies in the finish box; false without one.
    bool IsPointInsideFinish(const Engine::Vector3& point) const;

  private:
    Engine::Ref<Engine::BoxCollider> colliderFinishLine_;
};

}  // namespace Game::Race
