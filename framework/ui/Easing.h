#pragma once

#include "engine/math/Vector.h"

namespace TessaroPlatform::UI {

// The tween curves. The numbering is stored in scene data and scripts, so it never changes: Linear, then for
// each family its EaseIn, EaseOut, EaseInOut and EaseOutIn.
enum class Easing {
    Linear = 0,
    EaseInSine = 1,
    EaseOutSine = 2,
    EaseInOutSine = 3,
    EaseOutInSine = 4,
    EaseInQuad = 5,
    EaseOutQuad = 6,
    EaseInOutQuad = 7,
    EaseOutInQuad = 8,
    EaseInCubic = 9,
    EaseOutCubic = 10,
    EaseInOutCubic = 11,
    EaseOutInCubic = 12,
    EaseInQuart = 13,
    EaseOutQuart = 14,
    EaseInOutQuart = 15,
    EaseOutInQuart = 16,
    EaseInQuint = 17,
    EaseOutQuint = 18,
    EaseInOutQuint = 19,
    EaseOutInQuint = 20,
    EaseInExpo = 21,
    EaseOutExpo = 22,
    EaseInOutExpo = 23,
    EaseOutInExpo = 24,
    EaseInCirc = 25,
    EaseOutCirc = 26,
    EaseInOutCirc = 27,
    EaseOutInCirc = 28,
    EaseInBack = 29,
    EaseOutBack = 30,
    EaseInOutBack = 31,
    EaseOutInBack = 32,
    EaseInElastic = 33,
    EaseOutElastic = 34,
    EaseInOutElastic = 35,
    EaseOutInElastic = 36,
    EaseInBounce = 37,
    EaseOutBounce = 38,
    EaseInOutBounce = 39,
    EaseOutInBounce = 40,
};

inline constexpr int kEasingCount = 41;

// True for the 41 named curves.
constexpr bool IsValidEasing(Easing easing) {
    return static_cast<int>(easing) >= 0 && static_cast<int>(easing) < kEasingCount;
}

// The curve's progress f(t) for t (not clamped); 0 for a value outside the named curves. Single precision
// throughout, except the powers of two and the elastic sines, which are taken in double and narrowed.
float EaseProgress(Easing easing, float t);

// start + (end - start) * f(t), component by component; the zero vector for a value outside the named curves.
Engine::Vector4 EaseVector(const Engine::Vector4& start, const Engine::Vector4& end, float t, Easing easing);

}  // namespace TessaroPlatform::UI
