/*
 * Intersects a ray with a box by clipping it against the three pairs of faces in local space, then
 * carries the entered face's normal back to the world.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace Engine {

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    LocalRay local;
    if (!ToLocal(ray, local)) return false;
    float tEnter = -Mathf::Infinity;
    float tExit = Mathf::Infinity;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = std::fabs(size_[axis]) * 0.5f;
        const float lo = center_[axis] - half;
        const float hi = center_[axis] + half;
        const float o = local.origin[axis];
        const float d = local.direction[axis];
        // A ray parallel to these faces never crosses them, and dividing could give NaN: it misses
        // outside them and is unconstrained between them.
        if (d == 0.0f) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float t0 = (lo - o) / d;
        float t1 = (hi - o) / d;
        float sign = -1.0f;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        // The latest entry is the real one: entries at 4 on x and 2 on y make x the face hit. On a
        // tie the earlier axis keeps the normal.
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    // No entry ahead (the origin inside, or the box behind), or beyond reach.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    Vector3 n;
    n[enterAxis] = enterSign;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = WorldNormal(local, n, ray.direction);
    hit.triangleIndex = -1;
    return true;
}

bool BoxCollider::LocalBounds(Vector3& min, Vector3& max) const {
    // Magnitudes as in Raycast: a size of -2 gives a half of 1, so min stays below max.
    const Vector3 half(std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f);
    min = center_ - half;
    max = center_ + half;
    return true;
}

}  // namespace Engine
