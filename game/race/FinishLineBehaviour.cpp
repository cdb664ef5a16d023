/*
 * Tests a point against the finish collider; the null check comes first because the box is
 * dereferenced for the test.
 */
#include "game/race/FinishLineBehaviour.h"

#include "framework/core/Utils/Math.h"

namespace Game::Race {

bool FinishLineBehaviour::IsPointInsideFinish(const Engine::Vector3& point) const {
    const Engine::BoxCollider* box = colliderFinishLine_.get();
    return box != nullptr && TessaroPlatform::Utils::Math::PointInsideBox(point, *box);
}

}  // namespace Game::Race
