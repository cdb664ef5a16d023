#pragma once

#include <array>
#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace Engine {

// The six planes of a view volume, taken from a projection times a world-to-camera matrix (clip space
// -w..w on every axis), so an oblique near plane culls too. A point p is inside where every plane (n, d)
// gives n . p + d >= 0.
struct Frustum {
    std::array<Vector4, 6> planes;

    static Frustum FromMatrix(const Matrix4x4& clip) {
        const Vector4 r0 = clip.GetRow(0), r1 = clip.GetRow(1), r2 = clip.GetRow(2), r3 = clip.GetRow(3);
        return {{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
    }

    // False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool Intersects(const Bounds& box) const {
        const Vector3& c = box.center;
        const Vector3& e = box.extents;
        for (const Vector4& p : planes) {
            const float reach = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0.0f) return false;
        }
        return true;
    }
};

// The box around a box carried by an affine matrix (a local box into world space).
inline Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    Bounds b;
    b.center = c;
    b.extents = Vector3(std::fabs(m.m(0, 0)) * e.x + std::fabs(m.m(0, 1)) * e.y + std::fabs(m.m(0, 2)) * e.z,
                        std::fabs(m.m(1, 0)) * e.x + std::fabs(m.m(1, 1)) * e.y + std::fabs(m.m(1, 2)) * e.z,
                        std::fabs(m.m(2, 0)) * e.x + std::fabs(m.m(2, 1)) * e.y + std::fabs(m.m(2, 2)) * e.z);
    return b;
}

}  // namespace Engine
