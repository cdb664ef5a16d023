#pragma once

#include <cstddef>

#include "engine/math/Vector.h"

namespace Engine {

class Collider;
class GameObject;
class Transform;

// Where a ray met a collider: the collider (valid for the call that found it), the world point, the surface's
// world normal facing the ray's origin, the distance from the origin, and for a mesh the index of the
// triangle (sub-meshes in order, a quad counting as two), else -1.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    int triangleIndex = -1;

    GameObject* gameObject() const;
    Transform* transform() const;
};

// The first of several rays, in their order, that hits something: which one (its index) and its nearest hit.
struct FirstRaycastHit {
    std::size_t ray = 0;
    RaycastHit hit;
};

}  // namespace Engine
