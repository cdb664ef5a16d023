#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/Vector.h"

namespace Engine {

// Axis-aligned box by centre and half size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // From centre and full size.
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr void SetSize(const Vector3& s) { extents = s * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMinMax(const Vector3& mn, const Vector3& mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }

    // Inclusive on every face.
    constexpr bool Contains(const Vector3& p) const {
        const Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    constexpr void Encapsulate(const Vector3& p) {
        SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
    }
    constexpr void Encapsulate(const Bounds& b) {
        SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    // Grows the size by amount on every axis.
    constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
    // True when the boxes touch or overlap.
    constexpr bool Intersects(const Bounds& b) const {
        const Vector3 mn = min(), mx = max(), bmn = b.min(), bmx = b.max();
        return mn.x <= bmx.x && mx.x >= bmn.x && mn.y <= bmx.y && mx.y >= bmn.y && mn.z <= bmx.z &&
               mx.z >= bmn.z;
    }
    // The point of the box nearest to p (p itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& p) const {
        return Vector3::Max(min(), Vector3::Min(max(), p));
    }
    constexpr float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

    // Slab test of the ray origin + t * direction, t >= 0. On a hit, distance is the entry t (0 from inside).
    bool IntersectRay(const Vector3& origin, const Vector3& direction, float* distance = nullptr) const {
        float tMin = 0.0f;
        float tMax = Mathf::Infinity;
        const Vector3 mn = min(), mx = max();
        for (int i = 0; i < 3; ++i) {
            if (direction[i] == 0.0f) {
                if (origin[i] < mn[i] || origin[i] > mx[i]) return false;
                continue;
            }
            const float inv = 1.0f / direction[i];
            float t0 = (mn[i] - origin[i]) * inv;
            float t1 = (mx[i] - origin[i]) * inv;
            if (t0 > t1) std::swap(t0, t1);
            tMin = std::max(tMin, t0);
            tMax = std::min(tMax, t1);
            if (tMin > tMax) return false;
        }
        if (distance) *distance = tMin;
        return true;
    }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
    friend constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

}  // namespace Engine
