/*
 * Checks 4x4 matrices by comparing results that must agree by different routes: a composed
 * transform against its inverse, against separate scale, rotation and translation, and against the
 * product of single-purpose matrices. The fixture builds one transform that its tests share and do
 * not change. Projection matrices are checked by sending known corners of the view volume through
 * them and reading the clip coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

// The tolerance is absolute and applies to single elements. EXPECT rather than ASSERT lets one run
// report each wrong element with its row and column.
void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m(r, c), b.m(r, c), tol) << "at (" << r << ", " << c << ")";
    }
}

class Matrix4x4Test : public ::testing::Test {
  protected:
    const Vector3 t_{4, -2, 7.5f};
    const Quaternion r_ = Quaternion::Euler(30, 45, -20);
    const Vector3 s_{2, 0.5f, 3};
    // Members are initialised in declaration order, so this one must stay below the three it is
    // built from. The unequal scale factors expose an inverse that merely transposes the rotation
    // part.
    const Matrix4x4 trs_ = Matrix4x4::TRS(t_, r_, s_);
};

TEST_F(Matrix4x4Test, TrsTimesInverseIsIdentityWithNonUniformScale) {
    const Matrix4x4 inv = trs_.inverse();
    ExpectMatrixNear(trs_ * inv, Matrix4x4::identity(), 1e-5f);
    ExpectMatrixNear(inv * trs_, Matrix4x4::identity(), 1e-5f);
    // A rotation has determinant 1, so the scale alone remains: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(trs_.determinant(), s_.x * s_.y * s_.z, 1e-4f);
    const Vector3 p(1, 2, 3);
    EXPECT_VEC3_NEAR(inv.MultiplyPoint3x4(trs_.MultiplyPoint3x4(p)), p, 1e-5f);
}

TEST_F(Matrix4x4Test, MultiplyPointMatchesScaleThenRotateThenTranslate) {
    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(-5, 0.25f, 9), Vector3::zero()}) {
        const Vector3 manual = t_ + r_ * Vector3::Scale(s_, p);
        EXPECT_VEC3_NEAR(trs_.MultiplyPoint(p), manual, 1e-5f);
        EXPECT_VEC3_NEAR(trs_.MultiplyPoint3x4(p), manual, 1e-5f);
        EXPECT_VEC3_NEAR(trs_.MultiplyVector(p), r_ * Vector3::Scale(s_, p), 1e-5f);
    }
    // TRS is T * R * S, and products apply the right-hand matrix first.
    ExpectMatrixNear(trs_, Matrix4x4::Translate(t_) * Matrix4x4::Rotate(r_) * Matrix4x4::Scale(s_), 1e-6f);
    // Zero tolerance: the translation has to come out exactly as it went in.
    EXPECT_VEC3_NEAR(trs_.GetPosition(), t_, 0.0f);
    EXPECT_EQ(trs_.GetColumn(3), Vector4(t_, 1));
    EXPECT_EQ(trs_.GetRow(3), Vector4(0, 0, 0, 1));
    // Column 2 is the image of the z axis: the rotated forward vector stretched by the z scale.
    EXPECT_VEC3_NEAR(Vector3(trs_.GetColumn(2)), r_ * Vector3::forward() * s_.z, 1e-5f);
}

TEST_F(Matrix4x4Test, GeneralInverseSingularAndTranspose) {
    Matrix4x4 g;
    const float values[16] = {2, -1, 0, 3, 1, 4, -2, 0.5f, 0, 3, 5, -1, 1, 0.25f, 2, 6};
    // The list is in row order: index 6 is row 1, column 2, which holds -2.
    for (int i = 0; i < 16; ++i)
        g.m(i / 4, i % 4) = values[i];
    ExpectMatrixNear(g * g.inverse(), Matrix4x4::identity(), 1e-5f);
    EXPECT_NEAR(g.determinant() * g.inverse().determinant(), 1.0f, 1e-5f);
    EXPECT_NEAR(g.transpose().determinant(), g.determinant(), 1e-3f);
    EXPECT_EQ(g.transpose().m(1, 3), g.m(3, 1));
    EXPECT_EQ(g.transpose().transpose(), g);

    Matrix4x4 singular = g;
    // Making row 2 twice row 0 leaves the rows dependent. Doubling is exact in floats, so the
    // determinant can be compared with exactly zero, and inverse answers with the zero matrix
    // instead of infinities.
    singular.SetRow(2, singular.GetRow(0) * 2.0f);
    EXPECT_EQ(singular.determinant(), 0.0f);
    EXPECT_EQ(singular.inverse(), Matrix4x4::zero());

    Matrix4x4 c;
    c.SetColumn(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(c.m(2, 1), 3.0f);
    EXPECT_EQ(c(3, 1), 4.0f);
    // A default matrix is the identity, so row 0 keeps its leading 1 and takes the 1 from the new
    // column.
    EXPECT_EQ(c.GetRow(0), Vector4(1, 1, 0, 0));
    EXPECT_TRUE(Matrix4x4().isIdentity());
}

TEST(Matrix4x4ProjectionTest, PerspectiveAndOrthoMapTheFrustumToClipSpace) {
    const float n = 0.3f, f = 1000.0f, aspect = 16.0f / 9.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(60, aspect, n, f);
    // The camera looks down -z, so the near and far distances are negated; they land on -1 and +1.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -n)).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -f)).z, 1.0f, 1e-4f);
    // The 60 degrees are the full vertical angle. At depth 10 the half height is tan(30) * 10,
    // about 5.77, and the width follows from the aspect, so this point is the top right corner.
    const float halfHeight = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;
    EXPECT_VEC3_NEAR(Vector3(Vector2(p.MultiplyPoint(Vector3(halfHeight * aspect, halfHeight, -10)))),
                     Vector3(1, 1, 0), 1e-5f);
    // The clip w is the distance in front of the camera, -z, which MultiplyPoint divides by.
    EXPECT_EQ((p * Vector4(0, 0, -5, 1)).w, 5.0f);

    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    EXPECT_VEC3_NEAR(o.MultiplyPoint(Vector3(-4, -2, -1)), Vector3(-1, -1, -1), 1e-6f);
    EXPECT_VEC3_NEAR(o.MultiplyPoint(Vector3(4, 2, -11)), Vector3(1, 1, 1), 1e-6f);

    // A point on the camera plane has w = 0; it comes back undivided rather than infinite.
    const Vector3 onPlane = p.MultiplyPoint(Vector3(1, 1, 0));
    EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y) && std::isfinite(onPlane.z));
}

}  // namespace
}  // namespace Engine
