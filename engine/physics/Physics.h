#pragma once

#include <cstdint>
#include <optional>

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
};

}  // namespace Engine
