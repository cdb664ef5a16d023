/*
 * Registers colliders with their world's physics scene and gives the shapes their way between
 * world and local space. A shape's Raycast calls ToLocal first, tests its geometry with the local
 * ray, then passes the same LocalRay to WorldNormal. The inverse matrix behind both is kept in the
 * collider and recomputed when the transform's pose stamp moves.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"

namespace Engine {

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

void Collider::Awake() {
    gameObject()->world()->Service<PhysicsScene>().Add(this);
}

void Collider::OnDestroy() {
    // Looked up rather than requested as in Awake, since there may be no scene left to leave.
    if (PhysicsScene* scene = gameObject()->world()->FindService<PhysicsScene>()) scene->Remove(this);
}

namespace {

// The inverse of an affine transform: its 3 x 3 part inverted by cofactors, in double, and the translation
// carried. False when it cannot be inverted.
bool Invert(const Matrix4x4& m, Matrix4x4& toLocal) {
    if (m.isIdentity()) {
        toLocal = m;
        return true;
    }
    auto e = [&m](int r, int c) { return static_cast<double>(m.m(r, c)); };
    const double c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    const double c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    const double c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    const double det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
    // A scale of (2, 2, 0) gives a determinant of 0. On failure toLocal is left untouched, so
    // callers must heed the result.
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double k = 1.0 / det;
    const double inv[3][3] = {
        {c00 * k, (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) * k, (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) * k},
        {c01 * k, (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) * k, (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) * k},
        {c02 * k, (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) * k, (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) * k},
    };
    Matrix4x4& l = toLocal;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            l.m(r, c) = static_cast<float>(inv[r][c]);
        // The translation is turned back through the inverse: scale 2 and offset 10 on x give 0.5
        // and -5, so world 14 becomes local 2.
        l.m(r, 3) = static_cast<float>(-(inv[r][0] * e(0, 3) + inv[r][1] * e(1, 3) + inv[r][2] * e(2, 3)));
        l.m(3, r) = 0.0f;
    }
    l.m(3, 3) = 1.0f;
    return true;
}

}  // namespace

bool Collider::ToLocal(const Ray& ray, LocalRay& out) const {
    const std::uint64_t stamp = transform()->worldPoseStamp();
    if (matricesStamp_ != stamp) {
        const Matrix4x4 toWorld = transform()->localToWorldMatrix();
        invertible_ = Invert(toWorld, toLocal_);
        identity_ = toWorld.isIdentity();
        // Stamped after a failed inversion too, so a flattened object is not inverted again for
        // each ray.
        matricesStamp_ = stamp;
    }
    if (!invertible_) return false;
    out.toLocal = &toLocal_;
    if (identity_) {  // a lane laid in world coordinates, say
        out.origin = ray.origin;
        out.direction = ray.direction;
        return true;
    }
    out.origin = toLocal_.MultiplyPoint3x4(ray.origin);
    // Left unnormalized on purpose: under a scale of 2 a unit direction becomes 0.5 long, so t = 4
    // covers 2 local units, which are 4 in the world. Normalizing would break the distances.
    out.direction = toLocal_.MultiplyVector(ray.direction);
    return true;
}

Vector3 Collider::WorldNormal(const LocalRay& ray, const Vector3& localNormal,
                              const Vector3& worldDirection) {
    // Normals go through the inverse transpose, so they stay normal under non-uniform scale.
    const Matrix4x4& inv = *ray.toLocal;
    // The indices run down the columns of the inverse, which applies its transpose without
    // building it.
    Vector3 n(inv.m(0, 0) * localNormal.x + inv.m(1, 0) * localNormal.y + inv.m(2, 0) * localNormal.z,
              inv.m(0, 1) * localNormal.x + inv.m(1, 1) * localNormal.y + inv.m(2, 1) * localNormal.z,
              inv.m(0, 2) * localNormal.x + inv.m(1, 2) * localNormal.y + inv.m(2, 2) * localNormal.z);
    n = n.normalized();
    // Flipping matters for a triangle struck from behind, whose own normal points along the ray.
    return Vector3::Dot(n, worldDirection) > 0.0f ? -n : n;
}

}  // namespace Engine
