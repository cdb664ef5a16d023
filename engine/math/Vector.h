/*
 * Plain float vectors of two, three and four components, with the arithmetic, blending and
 * geometry that go with them. Methods that return a vector build a new one; the compound
 * operators, the non-const index and the member Normalize() change the object itself. Tests
 * against a length compare squares where they can, and take the root only when it is needed. Most
 * of the code is inline here, while the SmoothDamp steps are only declared. The structs hold no
 * shared state, but SmoothDamp writes to the velocity its caller passes in.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

// Declared early because Vector2 has a constructor that takes a Vector3; its body must wait until
// Vector3 is complete.
struct Vector3;

// Conversions: Vector2 <-> Vector3 and Vector3 <-> Vector4 are explicit constructors. Narrowing drops the
// last components; widening fills z (and w) with 0 unless given.
struct Vector2 {
    // The initialisers make a default-constructed vector equal to zero().
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    explicit constexpr Vector2(const Vector3& v);

    // Returns a reference, so v[1] = 2 writes y. The index must be 0 or 1, which is asserted
    // unless NDEBUG is defined.
    float& operator[](int i) {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }

    // Enough for comparing lengths without a square root, as long as the limit is squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; a vector shorter than 1e-5 gives zero.
    Vector2 normalized() const {
        const float m = magnitude();
        // (3, 4) has length 5 and gives (0.6, 0.8). A NaN length fails the comparison and gives
        // zero, so NaN does not spread from here.
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // s is taken by value, so v *= v.x scales both components by the old x. A reference would see
    // x change before y is scaled.
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        // The free operator- is declared only after this struct, so the difference is built by
        // component.
        return Vector2{a.x - b.x, a.y - b.y}.magnitude();
    }
    // A t outside 0..1 carries on along the line: from 2 to 6 with t = 1.5 gives 8.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        const Vector2 d{target.x - current.x, target.y - current.y};
        const float sq = d.sqrMagnitude();
        // The zero test prevents a division by zero below. The sign test is needed because
        // squaring would make a step of -5 look like 5 and jump to the target; a negative step
        // moves away instead.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        // From (0, 0) to (3, 4) with a step of 2, s is 2 / 5 = 0.4 and the result is (1.2, 1.6).
        const float s = maxDistanceDelta / std::sqrt(sq);
        return {current.x + d.x * s, current.y + d.y * s};
    }
    // Unsigned angle in degrees, 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        // cross and dot both carry the product of the two lengths, which cancels in atan2, so the
        // inputs need not be unit vectors. From (1, 0) to (1, 1) both are 1, giving 45 degrees.
        const float cross = from.x * to.y - from.y * to.x;
        const float dot = Dot(from, to);
        // Needed because atan2(0, -0.0) is pi: a zero vector dotted with (-1, -1) gives -0.0 and
        // would report 180 degrees.
        if (cross == 0.0f && dot == 0.0f) return 0.0f;
        return std::atan2(std::fabs(cross), dot) * Mathf::Rad2Deg;
    }
    // Angle in degrees, positive when `to` lies counter-clockwise of `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // From (1, 0) to (0, 1) cross is 1, giving 90; swapping the two gives -90. For exactly
        // opposite vectors cross is zero, so the sign then rests on Mathf::Sign(0).
        const float cross = from.x * to.y - from.y * to.x;
        return Angle(from, to) * Mathf::Sign(cross);
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Works on each component alone, so the result may equal neither input: (1, 5) and (3, 2) give
    // (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sq = v.sqrMagnitude();
        // A zero vector returns here whatever the limit, so the division below cannot be by zero.
        // maxLength is expected to be zero or more, since the square hides its sign.
        if (sq <= maxLength * maxLength) return v;
        // (6, 8) with a limit of 5 has length 10, so s is 0.5 and the result is (3, 4).
        const float s = maxLength / std::sqrt(sq);
        return {v.x * s, v.y * s};
    }
    // The vector turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // normal must have unit length. With dir (1, -1) and normal (0, 1), f is 2 and the result is
    // (1, 1); a normal of length 2 would give (1, 7).
    static constexpr Vector2 Reflect(const Vector2& dir, const Vector2& normal) {
        const float f = -2.0f * Dot(normal, dir);
        return {f * normal.x + dir.x, f * normal.y + dir.y};
    }
    // currentVelocity is both read and rewritten, so each damped value needs its own variable,
    // kept from step to step.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator*(const Vector2& a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& a) {
    return {a.x * s, a.y * s};
}
// s is not checked: dividing by zero gives infinities or NaN by the usual float rules.
constexpr Vector2 operator/(const Vector2& a, float s) {
    return {a.x / s, a.y / s};
}
// Exact comparison with no tolerance: 0.0 equals -0.0, and results computed in different ways may
// differ in the last bit.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(const Vector2& a, const Vector2& b) {
    return !(a == b);
}

// Left-handed, Y up: right = +X, up = +Y, forward = +Z.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit constexpr Vector3(const Vector2& v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    // Index 2 is z. The chain of choices avoids treating separate members as an array, which the
    // language does not allow.
    float& operator[](int i) {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; a vector shorter than 1e-5 gives zero.
    Vector3 normalized() const {
        const float m = magnitude();
        // The short case returns exact zeros, which Quaternion::LookRotation and FromToRotation
        // rely on when they compare the result with zero().
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // Each line reads only its own component of o, so v -= v works and gives zero for finite
    // values.
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Usual component formula; in this left-handed frame Cross(up, forward) = right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    // Returns a new vector and leaves v alone, unlike the member Normalize() without arguments,
    // which changes the object.
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
    }
    // At t = 1 this computes a + (b - a), which rounding can leave slightly off b.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Moves at most maxDistanceDelta towards target without passing it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
        const float sq = d.sqrMagnitude();
        // When the target is within reach it is returned itself, not computed, so a caller can
        // test for arrival with ==.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        const float s = maxDistanceDelta / std::sqrt(sq);
        return {current.x + d.x * s, current.y + d.y * s, current.z + d.z * s};
    }
    // Unsigned angle in degrees (0..180), 0 when either vector is zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        // The cross product's length grows with the sine and dot with the cosine. Using both keeps
        // small angles and angles near 180 accurate, where an arccosine of the dot alone loses
        // digits.
        const float c = Cross(from, to).magnitude();
        const float dot = Dot(from, to);
        if (c == 0.0f && dot == 0.0f) return 0.0f;
        return std::atan2(c, dot) * Mathf::Rad2Deg;
    }
    // Angle from `from` to `to`, signed by the turn's sense about axis.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        // Cross(from, to) is the axis of the turn, and its side relative to axis sets the sign:
        // forward to right about up gives +90. The size is the full angle between the vectors, not
        // the angle seen along axis.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    // The part of v along onNormal; zero when onNormal is (nearly) zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sq = onNormal.sqrMagnitude();
        // The limit applies to the squared length, so it cuts off normals shorter than about
        // 3.2e-8.
        if (sq < 1e-15f) return zero();
        // Dividing by the squared length stands in for normalising onNormal twice. For v = (3, 4,
        // 0) and onNormal = (2, 0, 0), d is 6 / 4 = 1.5 and the result is (3, 0, 0).
        const float d = Dot(v, onNormal) / sq;
        return {onNormal.x * d, onNormal.y * d, onNormal.z * d};
    }
    // v with its part along planeNormal removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        // For a (nearly) zero normal p is zero, so v comes back unchanged.
        const Vector3 p = Project(v, planeNormal);
        return {v.x - p.x, v.y - p.y, v.z - p.z};
    }
    // normal must be unit length, but may point to either side: it enters twice, so its sign
    // cancels.
    static constexpr Vector3 Reflect(const Vector3& dir, const Vector3& normal) {
        const float f = -2.0f * Dot(normal, dir);
        return {f * normal.x + dir.x, f * normal.y + dir.y, f * normal.z + dir.z};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sq = v.sqrMagnitude();
        // An infinite maxLength has an infinite square, so a finite v passes unchanged; SmoothDamp
        // can thus run without a speed limit.
        if (sq <= maxLength * maxLength) return v;
        const float s = maxLength / std::sqrt(sq);
        return {v.x * s, v.y * s, v.z * s};
    }
    // Critically damped spring towards target (see Mathf::SmoothDamp); never passes the target.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator*(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& a) {
    return {a.x * s, a.y * s, a.z * s};
}
// Random::onUnitSphere divides by a length here, after rejecting points too close to zero.
constexpr Vector3 operator/(const Vector3& a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

// Defined here because it reads the members of Vector3. constexpr also makes it inline, so several
// sources can include this header.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

// Treats w as an ordinary fourth component in lengths, products and blends. A default-constructed
// one has w = 0, while a default Quaternion has w = 1.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Without a second argument w is 0; pass 1 where a matrix product should apply its
    // translation.
    explicit constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit constexpr Vector4(const Vector2& v, float z_ = 0.0f, float w_ = 0.0f)
        : x(v.x), y(v.y), z(z_), w(w_) {}
    // Drops w.
    explicit constexpr operator Vector3() const { return {x, y, z}; }
    // Drops z and w; explicit, so the loss has to be written out at the call.
    explicit constexpr operator Vector2() const { return {x, y}; }

    float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const {
        const float m = magnitude();
        // Divides by the four-component length, not by w: (0, 0, 3, 4) gives (0, 0, 0.6, 0.8).
        return m > 1e-5f ? Vector4{x / m, y / m, z / m, w / m} : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.magnitude();
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        const Vector4 d{target.x - current.x, target.y - current.y, target.z - current.z,
                        target.w - current.w};
        const float sq = d.sqrMagnitude();
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        // One factor scales all four differences, so the components move in proportion along a
        // straight line.
        const float s = maxDistanceDelta / std::sqrt(sq);
        return {current.x + d.x * s, current.y + d.y * s, current.z + d.z * s, current.w + d.w * s};
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator*(const Vector4& a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator*(float s, const Vector4& a) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator/(const Vector4& a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Being the negation of ==, this is true for a vector with a NaN component even against itself.
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

}  // namespace Engine
