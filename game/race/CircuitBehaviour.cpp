#include "game/race/CircuitBehaviour.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "framework/core/Utils/Math.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/TurnBehaviour.h"

namespace Game::Race {

using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Into [0, 1): a tiny negative value would otherwise round up to 1.
float Wrap01(float x) {
    const float wrapped = x - std::floor(x);
    return wrapped < 1.0f ? wrapped : 0.0f;
}

}  // namespace

RaceCameraBehaviour* CircuitBehaviour::CircuitCamera() const {
    return camera_.get();
}

void CircuitBehaviour::SetCamera(RaceCameraBehaviour* camera) {
    camera_ = camera;
}

void CircuitBehaviour::SetShape(Engine::SplineShape* shape) {
    shape_ = shape;
    length_ = -1.0f;
}

void CircuitBehaviour::SetTurns(const std::vector<TurnBehaviour*>& turns) {
    turns_.assign(turns.begin(), turns.end());
}

float CircuitBehaviour::Length() const {
    if (length_ < 0.0f) {
        const Engine::SplineShape* shape = shape_.get();
        const Engine::Spline* spline = shape ? shape->firstSpline() : nullptr;
        if (spline == nullptr) return 0.0f;
        length_ = spline->length();
    }
    return length_;
}

float CircuitBehaviour::SplineFraction(float t) const {
    if (isLoop_) t = Wrap01(t);
    return Engine::Mathf::Clamp01(isReverse_ ? 1.0f - t : t);
}

Vector3 CircuitBehaviour::CentrePoint(float t) const {
    const Engine::SplineShape* shape = shape_.get();
    const Engine::Spline* spline = shape ? shape->firstSpline() : nullptr;
    if (spline == nullptr || !(Length() > 0.0f)) return Vector3::zero();
    return shape->transform()->TransformPoint(spline->PointAtFraction(SplineFraction(t)));
}

bool CircuitBehaviour::Frame(float t, float directionDistance, bool bend, Vector3& point, Vector3& forward,
                             float& twist, float& direction) const {
    const Engine::SplineShape* shape = shape_.get();
    const Engine::Spline* spline = shape ? shape->firstSpline() : nullptr;
    const float length = Length();
    if (spline == nullptr || !(length > 0.0f)) return false;

    const float s = ReverseFactor();
    const float alpha = SplineFraction(t);
    const float d = (directionDistance + 1.0f) * s;  // signed look-ahead along the spline
    auto along = [&](float fraction) { return isLoop_ ? Wrap01(fraction) : fraction; };
    const float ahead = along(alpha + d / length);
    const float oneMetre = along(alpha + s / length);

    // Shape space to world space, taken once for every point of this pose.
    const Engine::Matrix4x4 toWorld = shape->transform()->localToWorldMatrix();
    auto at = [&](float fraction) { return toWorld.MultiplyPoint3x4(spline->PointAtFraction(fraction)); };

    Vector3 local;
    spline->EvaluateAtFraction(alpha, local, twist);
    point = toWorld.MultiplyPoint3x4(local);

    Vector3 chord;
    Vector3 bow;
    if (ahead >= 1.0f || ahead <= 0.0f) {
        // The look-ahead leaves an open road: the bend and the heading come from behind the point.
        forward = (point - at(along(alpha - s / length))).normalized();
        if (bend) {
            const Vector3 back = at(along(alpha - d / length));
            chord = point - back;
            bow = at(along(alpha - d / (2.0f * length))) - back;
        }
    } else {
        forward = (at(oneMetre) - point).normalized();
        if (bend) {
            chord = at(ahead) - point;
            bow = at(along(alpha + d / (2.0f * length))) - point;
        }
    }
    direction = 0.0f;
    if (bend) {
        const float y = Vector3::Cross(chord, bow).y;
        if (!Engine::Mathf::Approximately(y, 0.0f)) direction = y < 0.0f ? 1.0f : -1.0f;
    }
    return true;
}

void CircuitBehaviour::EvaluateSplineNormalized(float t, float directionDistance, float rightOffset,
                                                float upOffset, Vector3& position, Quaternion& rotation,
                                                float& direction) const {
    Vector3 point;
    Vector3 forward;
    float twist = 0.0f;
    if (!Frame(t, directionDistance, true, point, forward, twist, direction)) {
        position = Vector3::zero();
        rotation = Quaternion::identity();
        direction = 0.0f;
        return;
    }
    // Not normalised: on a slope the side axis is shortened with the slope's cosine.
    const Vector3 side0 = Vector3::Cross(forward, Vector3::up());
    const Vector3 side = Quaternion::AngleAxis(twist, forward) * side0;
    const Vector3 up = Vector3::Cross(side, forward);
    position = point + side * rightOffset + up * upOffset;
    rotation = Quaternion::LookRotation(forward, up);
}

Vector3 CircuitBehaviour::EvaluateSplineNormalized(float t, float rightOffset, float upOffset) const {
    Vector3 position;
    Quaternion rotation;
    float direction = 0.0f;
    if (rightOffset == 0.0f && upOffset == 0.0f) return CentrePoint(t);  // needs neither heading nor bend
    EvaluateSplineNormalized(t, 0.0f, rightOffset, upOffset, position, rotation, direction);
    return position;
}

bool CircuitBehaviour::IsCarAtTurnBeginDistance(float carTrackPos, float distance, int turnIndex) const {
    if (turnIndex < 0 || static_cast<std::size_t>(turnIndex) >= turns_.size()) return false;
    const TurnBehaviour* turn = turns_[static_cast<std::size_t>(turnIndex)].get();
    if (turn == nullptr) return false;
    const float length = Length();
    const Engine::SplineShape* shape = shape_.get();
    const Engine::Spline* spline = shape ? shape->firstSpline() : nullptr;
    // The centre points as CentrePoint gives them, with the shape's world matrix taken once for all probes.
    const bool road = spline != nullptr && length > 0.0f;
    const Engine::Matrix4x4 toWorld = road ? shape->transform()->localToWorldMatrix() : Engine::Matrix4x4();
    constexpr float kLast = static_cast<float>(kTurnProbeCount - 1);
    auto probe = [&](int i) {
        const float fraction = (carTrackPos + (1.0f - static_cast<float>(i) / kLast) * distance) / length;
        const Vector3 centre =
            road ? toWorld.MultiplyPoint3x4(spline->PointAtFraction(SplineFraction(fraction)))
                 : Vector3::zero();
        return centre + Vector3(0.0f, kTurnProbeHeight, 0.0f);
    };
    const Vector3 nearest = probe(kTurnProbeCount - 1);  // the car's own point
    if (turn->IsPointInsideStart(nearest)) return true;
    if (road && FarFromStart(*turn, *spline, nearest, distance)) return false;
    for (int i = 0; i < kTurnProbeCount - 1; ++i) {
        if (turn->IsPointInsideStart(probe(i))) return true;
    }
    return false;
}

bool CircuitBehaviour::FarFromStart(const TurnBehaviour& turn, const Engine::Spline& spline,
                                    const Vector3& nearest, float distance) const {
    const Engine::BoxCollider* box = turn.Begin();
    // A loop on an open spline jumps from its end to its start: probes there may lie anywhere.
    if (box == nullptr || (isLoop_ && !spline.closed())) return false;
    // Every probe lies on the road within |distance| metres of track (plus a step either side, as the
    // fractions land within steps) of the nearest one, and no point is further from it in a straight line
    // than along the road. The bound is doubled and widened by a metre, and by a thousandth of the
    // coordinates against the rounding of the exact test, so that a rejected stretch certainly misses the
    // box.
    Vector3 centre;
    float radius = 0.0f;
    TessaroPlatform::Utils::Math::BoxBoundingSphere(*box, centre, radius);
    const float reach = 2.0f * (std::fabs(distance) + 2.0f * spline.maxStepLength()) + 1.0f +
                        0.001f * (nearest.magnitude() + centre.magnitude());
    // A NaN anywhere fails the test and keeps the probes.
    return Vector3::Distance(nearest, centre) > radius + reach;
}

}  // namespace Game::Race
