/*
 * Box tests, noise and smoothing for world-space vectors. The box functions work from the
 * transform of the collider's object, and SmoothApproach reads the engine's frame time, so its
 * result depends on the current frame as well as on its arguments.
 */
#include "framework/core/Utils/Math.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace TessaroPlatform::Utils {

using Engine::Vector3;

bool Math::PointInsideBox(const Vector3& point, const Engine::BoxCollider& box) {
    const Engine::Transform* t = box.transform();
    const float det = t->worldDeterminant();
    // A zero determinant means the matrix has no inverse, so there would be no local point to
    // test.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const Vector3 p = t->worldToLocalMatrix().MultiplyPoint3x4(point);
    const Vector3 half = box.size() * 0.5f;
    const Vector3 lo = box.center() - half;
    const Vector3 hi = box.center() + half;
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

void Math::BoxBoundingSphere(const Engine::BoxCollider& box, Vector3& centre, float& radius) {
    const Engine::Matrix4x4& toWorld = box.transform()->localToWorldMatrix();
    centre = toWorld.MultiplyPoint3x4(box.center());
    const Vector3 half = box.size() * 0.5f;
    radius = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const Engine::Vector4 column = toWorld.GetColumn(axis);
        // A corner's offset is the sum of the three half axes with some signs, so its length
        // cannot exceed the sum of their lengths, even under skew. An unscaled 2 x 2 x 2 box gets
        // radius 3, while its corners lie about 1.73 away.
        radius += Vector3(column.x, column.y, column.z).magnitude() * std::fabs(half[axis]);
    }
}

Vector3 Math::Perlin3(float time, float amplitude, float frequency, float seed) {
    const float t = time * frequency;
    const Vector3 n(Engine::Mathf::PerlinNoise(t, seed), Engine::Mathf::PerlinNoise(t, seed + 0.3f),
                    Engine::Mathf::PerlinNoise(t, seed + 0.6f));
    // Moves noise from about 0..1 to -1..1 before scaling.
    return (n - Vector3(0.5f, 0.5f, 0.5f)) * 2.0f * amplitude;
}

Vector3 Math::SmoothApproach(const Vector3& pastPosition, const Vector3& pastTargetPosition,
                             const Vector3& targetPosition, float speed) {
    const float t = Engine::Time::deltaTime() * speed;
    if (t == 0.0f || !std::isfinite(t)) return targetPosition;
    // Treats the target as moving evenly during the step, which makes the result exact for that
    // motion. From position 0, with the target going from 0 to 10 and t = 1, v and f are 10 and
    // the result is 10 - 10 + 10 * exp(-1), about 3.68.
    const Vector3 v = (targetPosition - pastTargetPosition) / t;
    const Vector3 f = pastPosition - pastTargetPosition + v;
    return targetPosition - v + f * std::exp(-t);
}

}  // namespace TessaroPlatform::Utils
