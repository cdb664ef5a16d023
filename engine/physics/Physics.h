#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/LayerMask.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

// Queries on the current world's colliders.
struct Physics {
    // The nearest hit along the ray within maxDistance (a hit at exactly maxDistance counts) among the
    // enabled colliders of active objects on the mask's layers, triggers included. Of hits at one distance
    // the collider created first wins. Nothing for a zero direction, a negative or NaN distance, or
    // without a world.
    static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance = Mathf::Infinity,
                                             std::uint32_t layerMask = LayerMask::kEverything);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                                             std::uint32_t layerMask = LayerMask::kEverything) {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask);
    }
    // The rays tried in order, as Raycast tries each, up to the first that hits: the same answer as a loop
    // of Raycast calls that stops at the first hit, for one look at the scene. A ray with a zero direction
    // hits nothing.
    static std::optional<FirstRaycastHit> RaycastFirst(std::span<const Ray> rays,
                                                       float maxDistance = Mathf::Infinity,
                                                       std::uint32_t layerMask = LayerMask::kEverything);
};

}  // namespace Engine
