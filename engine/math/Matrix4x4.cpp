/*
 * Builds transform and projection matrices and computes determinant, inverse and transpose. The
 * determinant and the inverse both start from ComputeMinors, which works in double; results are
 * narrowed to float only at the end.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace Engine {

namespace {

// The 2x2 minors of the top two rows (s) and of the bottom two rows (c), which the determinant and the
// inverse share (Laplace expansion by complementary minors). Kept in double for the inverse's sake.
struct Minors {
    // Both sets number the column pairs alike: 0 is columns 0 and 1, then 02, 03, 12, 13, and 5 is
    // columns 2 and 3.
    double s0, s1, s2, s3, s4, s5;
    double c0, c1, c2, c3, c4, c5;
    double det;
};

Minors ComputeMinors(const Matrix4x4& m) {
    // Widening before the multiplication keeps each product of two floats exact.
    auto e = [&m](int r, int c) { return static_cast<double>(m.m(r, c)); };
    Minors k{};
    k.s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    k.s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    k.s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    k.s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    k.s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    k.s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    k.c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    k.c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    k.c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    k.c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    k.c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    k.c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    // Each s is paired with the c of the two other columns, so the indices add up to 5. For the
    // identity only s0 * c5 = 1 remains.
    k.det = k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
    return k;
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    const float n = Quaternion::Dot(r, r);
    // Dividing by the squared length makes (0, 0, 1, 1) work unnormalised: n = 2 and k = 1 give zz
    // = wz = 1, so the X axis maps to (0, 1, 0), a quarter turn about Z. A zero quaternion gives
    // no rotation.
    const float k = n > 0.0f ? 2.0f / n : 0.0f;  // tolerates a quaternion that is not quite unit length
    const float xx = r.x * r.x * k, yy = r.y * r.y * k, zz = r.z * r.z * k;
    const float xy = r.x * r.y * k, xz = r.x * r.z * k, yz = r.y * r.z * k;
    const float wx = r.w * r.x * k, wy = r.w * r.y * k, wz = r.w * r.z * k;
    // Each brace is a column, scaled by one component of s, so scaling applies before rotation.
    return {{(1.0f - (yy + zz)) * s.x, (xy + wz) * s.x, (xz - wy) * s.x, 0.0f},
            {(xy - wz) * s.y, (1.0f - (xx + zz)) * s.y, (yz + wx) * s.y, 0.0f},
            {(xz + wy) * s.z, (yz - wx) * s.z, (1.0f - (xx + yy)) * s.z, 0.0f},
            {t.x, t.y, t.z, 1.0f}};
}

// Needs a non-zero aspect and zNear different from zFar. With planes 1 and 3 the depth row is (-2,
// -3): z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 r = zero();
    r.m(0, 0) = f / aspect;
    r.m(1, 1) = f;
    r.m(2, 2) = (zFar + zNear) / depth;
    r.m(2, 3) = 2.0f * zFar * zNear / depth;
    // Puts -z into w for the perspective divide; starting from zero() leaves m(3, 3) at 0.
    r.m(3, 2) = -1.0f;
    return r;
}

// Maps each range to -1..1, so its two ends must differ; left 0 and right 4 give x * 0.5 - 1. The
// identity's bottom row stays, keeping w at 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r.m(0, 0) = 2.0f / (right - left);
    r.m(1, 1) = 2.0f / (top - bottom);
    r.m(2, 2) = -2.0f / (zFar - zNear);
    r.m(0, 3) = -(right + left) / (right - left);
    r.m(1, 3) = -(top + bottom) / (top - bottom);
    r.m(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

float Matrix4x4::determinant() const {
    return static_cast<float>(ComputeMinors(*this).det);
}

Matrix4x4 Matrix4x4::inverse() const {
    const Minors k = ComputeMinors(*this);
    // Only an exact zero or a non-finite determinant is rejected; a nearly singular matrix is
    // still inverted.
    if (k.det == 0.0 || !std::isfinite(k.det)) return zero();
    const double inv = 1.0 / k.det;
    auto e = [this](int r, int c) { return static_cast<double>(m(r, c)); };
    // The adjugate (transposed cofactors): its left two columns use the c minors, its right two
    // the s minors. For a diagonal of 2, 1, 1, 1, b[0][0] is 1 and det is 2, giving 0.5.
    const double b[4][4] = {
        {e(1, 1) * k.c5 - e(1, 2) * k.c4 + e(1, 3) * k.c3, -e(0, 1) * k.c5 + e(0, 2) * k.c4 - e(0, 3) * k.c3,
         e(3, 1) * k.s5 - e(3, 2) * k.s4 + e(3, 3) * k.s3, -e(2, 1) * k.s5 + e(2, 2) * k.s4 - e(2, 3) * k.s3},
        {-e(1, 0) * k.c5 + e(1, 2) * k.c2 - e(1, 3) * k.c1, e(0, 0) * k.c5 - e(0, 2) * k.c2 + e(0, 3) * k.c1,
         -e(3, 0) * k.s5 + e(3, 2) * k.s2 - e(3, 3) * k.s1, e(2, 0) * k.s5 - e(2, 2) * k.s2 + e(2, 3) * k.s1},
        {e(1, 0) * k.c4 - e(1, 1) * k.c2 + e(1, 3) * k.c0, -e(0, 0) * k.c4 + e(0, 1) * k.c2 - e(0, 3) * k.c0,
         e(3, 0) * k.s4 - e(3, 1) * k.s2 + e(3, 3) * k.s0, -e(2, 0) * k.s4 + e(2, 1) * k.s2 - e(2, 3) * k.s0},
        {-e(1, 0) * k.c3 + e(1, 1) * k.c1 - e(1, 2) * k.c0, e(0, 0) * k.c3 - e(0, 1) * k.c1 + e(0, 2) * k.c0,
         -e(3, 0) * k.s3 + e(3, 1) * k.s1 - e(3, 2) * k.s0, e(2, 0) * k.s3 - e(2, 1) * k.s1 + e(2, 2) * k.s0},
    };
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            r.m(row, col) = static_cast<float>(b[row][col] * inv);
    }
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            r.m(row, col) = m(col, row);
    }
    return r;
}

}  // namespace Engine
