/*
 * Moves Vector2 and Vector3 values smoothly towards a target through one shared template, so both
 * follow the same formula. The velocity left by one step is the input of the next.
 */
#include "engine/math/Vector.h"

namespace Engine {

namespace {

// Spring step shared by the vector dampers (see Mathf::SmoothDamp).
template <typename V>
V SmoothDampVector(const V& current, V target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V originalTarget = target;
    // Capping the offset as a whole limits the speed without bending the direction, as a cap on
    // each component would.
    const V change = V::ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const V temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    V output = target + (change + temp) * decay;
    // A positive dot means the output lies beyond the target as seen from current, so it lands on
    // the target and stops.
    if (V::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = V::zero();
    }
    return output;
}

}  // namespace

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Engine
