#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"

namespace Engine {

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           std::uint32_t layerMask) {
    World* world = World::Current();
    const PhysicsScene* scene = world ? world->FindService<PhysicsScene>() : nullptr;
    if (scene == nullptr || !(maxDistance >= 0.0f)) return std::nullopt;
    const Ray ray(origin, direction);
    if (ray.direction == Vector3::zero()) return std::nullopt;
    std::optional<RaycastHit> best;
    float reach = maxDistance;
    for (Collider* c : scene->colliders()) {
        const GameObject* go = c->gameObject();
        if (!c->enabled() || !LayerMask::Contains(layerMask, go->layer()) || !go->activeInHierarchy())
            continue;
        RaycastHit hit;
        if (!c->Raycast(ray, reach, hit)) continue;
        if (best && !(hit.distance < best->distance)) continue;
        hit.collider = c;
        best = hit;
        reach = hit.distance;
    }
    return best;
}

}  // namespace Engine
