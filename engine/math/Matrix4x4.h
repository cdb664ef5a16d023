#pragma once

#include <cassert>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// 4x4 matrix for column vectors (M * v), so TRS(t, r, s) = Translate(t) * Rotate(r) * Scale(s) and a * b
// applies b first. Stored column by column. A default-constructed matrix is the identity.
//
// Projections follow the conventional clip-space form: view space looks along -Z and clip depth runs from -1
// (near) to +1 (far). A camera's world-to-camera matrix therefore flips Z from the left-handed world frame.
struct Matrix4x4 {
    float data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : data{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
               c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    float& m(int row, int col) {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return data[col * 4 + row];
    }
    constexpr float m(int row, int col) const { return data[col * 4 + row]; }
    float& operator()(int row, int col) { return m(row, col); }
    constexpr float operator()(int row, int col) const { return m(row, col); }

    static constexpr Matrix4x4 identity() { return {}; }
    static constexpr Matrix4x4 zero() {
        return {Vector4::zero(), Vector4::zero(), Vector4::zero(), Vector4::zero()};
    }

    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static constexpr Matrix4x4 Translate(const Vector3& t) {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {t.x, t.y, t.z, 1}};
    }
    static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static constexpr Matrix4x4 Scale(const Vector3& s) {
        return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}};
    }
    // Vertical field of view in degrees; aspect = width / height.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // General inverse; a singular matrix gives the zero matrix.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const { return *this == identity(); }

    constexpr Vector4 GetColumn(int i) const {
        return {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
    }
    void SetColumn(int i, const Vector4& c) {
        assert(i >= 0 && i < 4);
        data[i * 4] = c.x;
        data[i * 4 + 1] = c.y;
        data[i * 4 + 2] = c.z;
        data[i * 4 + 3] = c.w;
    }
    constexpr Vector4 GetRow(int i) const { return {data[i], data[4 + i], data[8 + i], data[12 + i]}; }
    void SetRow(int i, const Vector4& r) {
        assert(i >= 0 && i < 4);
        data[i] = r.x;
        data[4 + i] = r.y;
        data[8 + i] = r.z;
        data[12 + i] = r.w;
    }
    constexpr Vector3 GetPosition() const { return {data[12], data[13], data[14]}; }

    // Full transform of a point with the divide by w; where w is 0 the point is returned undivided.
    Vector3 MultiplyPoint(const Vector3& p) const {
        const float x = m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3);
        const float y = m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3);
        const float z = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3);
        const float w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
        if (w == 0.0f) return {x, y, z};
        const float inv = 1.0f / w;
        return {x * inv, y * inv, z * inv};
    }
    // Affine transform of a point (the bottom row is ignored).
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
                m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
                m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
    }
    // Direction through the 3x3 part (no translation).
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
    }

    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int i = 0; i < 16; ++i) {
            if (a.data[i] != b.data[i]) return false;
        }
        return true;
    }
    friend constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r = Matrix4x4::zero();
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r.data[col * 4 + row] = a.m(row, 0) * b.m(0, col) + a.m(row, 1) * b.m(1, col) +
                                    a.m(row, 2) * b.m(2, col) + a.m(row, 3) * b.m(3, col);
        }
    }
    return r;
}

constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m(0, 0) * v.x + a.m(0, 1) * v.y + a.m(0, 2) * v.z + a.m(0, 3) * v.w,
            a.m(1, 0) * v.x + a.m(1, 1) * v.y + a.m(1, 2) * v.z + a.m(1, 3) * v.w,
            a.m(2, 0) * v.x + a.m(2, 1) * v.y + a.m(2, 2) * v.z + a.m(2, 3) * v.w,
            a.m(3, 0) * v.x + a.m(3, 1) * v.y + a.m(3, 2) * v.z + a.m(3, 3) * v.w};
}

}  // namespace Engine
