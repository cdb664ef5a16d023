#include "engine/math/Quaternion.h"

#include <cmath>

namespace Engine {

namespace {

// Rotation whose matrix has the given orthonormal columns (Shepperd's method: divide by the largest term).
Quaternion FromBasis(const Vector3& c0, const Vector3& c1, const Vector3& c2) {
    const float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    const float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    const float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

// Degrees wrapped into [0, 360).
float WrapDegrees(double radians) {
    double deg = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (deg < 0.0) deg += 360.0;
    float f = static_cast<float>(deg);
    if (f >= 360.0f) f = 0.0f;
    return f + 0.0f;  // no negative zero
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    // A zero angle (most calls turn about one or two axes) skips its sine and cosine: sin(+-0) is +-0 and
    // cos(+-0) is 1, so the result is the same float either way.
    auto sinCos = [](float half, float& s, float& c) {
        if (half == 0.0f) {
            s = half;
            c = 1.0f;
        } else {
            s = std::sin(half);
            c = std::cos(half);
        }
    };
    float sx, cx, sy, cy, sz, cz;
    sinCos(hx, sx, cx);
    sinCos(hy, sy, cy);
    sinCos(hz, sz, cz);
    // Expanded qY * qX * qZ.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
    const double n = double(x) * x + double(y) * y + double(z) * z + double(w) * w;
    if (!(n > 0.0)) return Vector3::zero();
    const double s = 2.0 / n;
    const double qx = x, qy = y, qz = z, qw = w;
    // Matrix entries of R = Ry * Rx * Rz that isolate each angle.
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    double ax, ay, az;
    if (cosX > 1e-6) {
        ax = std::atan2(-m12, cosX);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis, so all of it goes to Y.
        ax = m12 < 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const float m = axis.magnitude();
    if (m < 1e-20f || !std::isfinite(m)) return identity();
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half) / m;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    const Quaternion q = normalized();
    const float v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (v < 1e-9f) {
        angleDeg = 0.0f;
        axis = Vector3::right();
        return;
    }
    angleDeg = 2.0f * std::atan2(v, q.w) * Mathf::Rad2Deg;
    axis = {q.x / v, q.y / v, q.z / v};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(upwards.normalized(), f);
    if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
    r = r.normalized();
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis at right angles to them.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    Quaternion e = b;
    if (d < 0.0f) {
        d = -d;
        e = {-b.x, -b.y, -b.z, -b.w};
    }
    if (d > 0.9995f) {
        // Nearly the same rotation: the chord is as good as the arc and avoids dividing by sin(~0).
        return Normalize(
            {a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t, a.z + (e.z - a.z) * t, a.w + (e.w - a.w) * t});
    }
    const float theta = std::acos(Mathf::Min(d, 1.0f));
    const float st = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / st;
    const float wb = std::sin(t * theta) / st;
    return Normalize({a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The turn from a to b is conj(a) * b; its half angle is atan2(|vector part|, |w|). Scale cancels out.
    const Quaternion q = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
    const float v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    return 2.0f * std::atan2(v, std::fabs(q.w)) * Mathf::Rad2Deg;
}

}  // namespace Engine
