#pragma once

#include "engine/math/Vector.h"

namespace Engine {

// A half line from `origin` along `direction`, which is kept unit length (a zero direction stays zero).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(direction_.normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
