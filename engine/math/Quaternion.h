#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace Engine {

// Rotation as a unit quaternion. Products compose right to left (a * b applies b first); q * v turns v.
// Euler angles are (X, Y, Z) in degrees applied about Z first, then X, then Y: Euler(x, y, z) =
// AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward). A positive angle turns by the usual
// component formula, which in this left-handed frame is clockwise seen looking along the axis:
// Euler(0, 90, 0) * forward = right, Euler(90, 0, 0) * forward = down.
// A default-constructed Quaternion is the identity; == compares components exactly.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& eulerDeg) { return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
    // (X, Y, Z) in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation. At the poles
    // (X = +-90) the roll about Z is folded into Y and Z is 0.
    Vector3 eulerAngles() const;

    // Rotation of angleDeg about axis (normalised here); a zero axis gives the identity.
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    // Angle in degrees (0..360) and unit axis of this rotation; the identity gives 0 about +X.
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    // Rotation whose +Z is `forward` and whose +Y is as close to `upwards` as possible. A zero forward gives
    // the identity; a forward parallel to upwards gives the shortest turn from +Z to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
    // Shortest rotation turning direction `from` into direction `to`; zero input gives the identity.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Component-wise blend along the shorter way, normalised.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
        const float s = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        return Normalize({a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                          a.w + (s * b.w - a.w) * t});
    }
    // Turns from towards to by at most maxDegreesDelta, without passing it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    static constexpr Quaternion Inverse(const Quaternion& q) {
        const float sq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (sq <= 0.0f) return identity();
        const float inv = 1.0f / sq;
        return {-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv};
    }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees (0..180) between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Unit length; a (nearly) zero quaternion gives the identity.
    static Quaternion Normalize(const Quaternion& q) {
        const float m = std::sqrt(Dot(q, q));
        if (m < 1e-20f) return identity();
        return {q.x / m, q.y / m, q.z / m, q.w / m};
    }
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
};

// Hamilton product: (a * b) * v == a * (b * v).
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Turns v by q (q unit length).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + w t + u x t, with u the vector part and t = 2 (u x v).
    const float tx = 2.0f * (q.y * v.z - q.z * v.y);
    const float ty = 2.0f * (q.z * v.x - q.x * v.z);
    const float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

}  // namespace Engine
