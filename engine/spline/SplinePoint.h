#pragma once

#include <tuple>

#include "engine/core/Json.h"

namespace Engine {

// One control point of a spline as content data gives it: a position in the shape's local space (metres) and
// the twist of the curve there, in degrees about the direction of travel. Its field names are its JSON keys.
struct SplinePoint {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float Twist = 0.0f;
};

template <>
struct JsonFields<SplinePoint> {
    static constexpr auto fields =
        std::make_tuple(JsonField("X", &SplinePoint::X), JsonField("Y", &SplinePoint::Y),
                        JsonField("Z", &SplinePoint::Z), JsonField("Twist", &SplinePoint::Twist));
};

}  // namespace Engine
