/*
 * Forwards static ray queries to the current world's physics scene, answering nothing when there
 * is no world or scene.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"

namespace Engine {

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           std::uint32_t layerMask) {
    World* world = World::Current();
    PhysicsScene* scene = world ? world->FindService<PhysicsScene>() : nullptr;
    // Written as a negation so that NaN, which fails every ordered comparison, is turned away with
    // negative distances.
    if (scene == nullptr || !(maxDistance >= 0.0f)) return std::nullopt;
    const Ray ray(origin, direction);
    if (ray.direction == Vector3::zero()) return std::nullopt;
    return scene->Raycast(ray, maxDistance, layerMask);
}

}  // namespace Engine

namespace Engine {

std::optional<FirstRaycastHit> Physics::RaycastFirst(std::span<const Ray> rays, float maxDistance,
                                                     std::uint32_t layerMask) {
    World* world = World::Current();
    PhysicsScene* scene = world ? world->FindService<PhysicsScene>() : nullptr;
    if (scene == nullptr || !(maxDistance >= 0.0f)) return std::nullopt;
    // Zero directions are not filtered here: the scene skips them in place, so the index it
    // returns still fits the caller's span.
    return scene->RaycastFirst(rays, maxDistance, layerMask);
}

}  // namespace Engine
