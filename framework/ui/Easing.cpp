#include "framework/ui/Easing.h"

#include <cmath>

namespace TessaroPlatform::UI {

namespace {

// The single-precision values of pi/2, pi and 2 pi that the curves are tuned with.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Powers of two and elastic sines go through double and are narrowed: the curves' end values depend on it.
float Pow2(float exponent) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(exponent)));
}
float SinD(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

using Curve = float (*)(float);

float InSine(float t) {
    return 1.0f - std::cos(t * kHalfPi);
}
float OutSine(float t) {
    return std::sin(t * kHalfPi);
}
float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1.0f) / 2.0f;
}

float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return -t * (t - 2.0f);
}
float InOutQuad(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u / 2.0f;
    return -((u - 1.0f) * (u - 3.0f) - 1.0f) / 2.0f;
}

float InCubic(float t) {
    return t * t * t;
}
float OutCubic(float t) {
    const float d = t - 1.0f;
    return d * d * d + 1.0f;
}
float InOutCubic(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u * u / 2.0f;
    const float d = u - 2.0f;
    return (d * d * d + 2.0f) / 2.0f;
}

float InQuart(float t) {
    return t * t * t * t;
}
float OutQuart(float t) {
    const float d = t - 1.0f;
    return 1.0f - d * d * d * d;
}
float InOutQuart(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u * u * u / 2.0f;
    const float d = u - 2.0f;
    return -(d * d * d * d - 2.0f) / 2.0f;
}

float InQuint(float t) {
    return t * t * t * t * t;
}
float OutQuint(float t) {
    const float d = t - 1.0f;
    return d * d * d * d * d + 1.0f;
}
float InOutQuint(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u * u * u * u / 2.0f;
    const float d = u - 2.0f;
    return (d * d * d * d * d + 2.0f) / 2.0f;
}

// No special cases at the ends: f(0) and f(1) are a little off 0 and 1, and callers rely on those values.
float InExpo(float t) {
    return Pow2(10.0f * (t - 1.0f));
}
float OutExpo(float t) {
    return 1.0f - Pow2(-10.0f * t);
}
float InOutExpo(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return Pow2(10.0f * (u - 1.0f)) / 2.0f - 0.0005f;
    return 1.0005f * (2.0f - Pow2(-10.0f * (u - 1.0f))) / 2.0f;
}

float InCirc(float t) {
    return 1.0f - std::sqrt(1.0f - t * t);
}
float OutCirc(float t) {
    const float d = t - 1.0f;
    return std::sqrt(1.0f - d * d);
}
float InOutCirc(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return -(std::sqrt(1.0f - u * u) - 1.0f) / 2.0f;
    const float d = u - 2.0f;
    return (std::sqrt(1.0f - d * d) + 1.0f) / 2.0f;
}

// Overshoot s = 1.70158; the in-out curve uses s * 1.525.
float InBack(float t) {
    return t * t * (2.70158f * t - 1.70158f);
}
float OutBack(float t) {
    const float d = t - 1.0f;
    return d * d * (2.70158f * d + 1.70158f) + 1.0f;
}
float InOutBack(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return u * u * (3.5949094f * u - 2.5949094f) / 2.0f;
    const float d = u - 2.0f;
    return (d * d * (3.5949094f * d + 2.5949094f) + 2.0f) / 2.0f;
}

// Period 0.3 shifted by a quarter of it; the in-out curve uses 0.45 and 0.1125.
float InElastic(float t) {
    const float d = t - 1.0f;
    return -Pow2(10.0f * d) * SinD((d - 0.075f) * kTwoPi / 0.3f);
}
float OutElastic(float t) {
    return Pow2(-10.0f * t) * SinD((t - 0.075f) * kTwoPi / 0.3f) + 1.0f;
}
float InOutElastic(float t) {
    const float u = 2.0f * t;
    const float v = u - 1.0f;
    if (u < 1.0f) return -0.5f * Pow2(10.0f * v) * SinD((v - 0.1125f) * kTwoPi / 0.45f);
    return 0.5f * Pow2(-10.0f * v) * SinD((v - 0.1125f) * kTwoPi / 0.45f) + 1.0f;
}

// Thresholds and shifts are 1, 1.5, 2, 2.25, 2.5 and 2.625 over 2.75; the third threshold is compared in
// double.
float OutBounce(float t) {
    if (t < 0.36363637f) return 7.5625f * t * t;
    if (t < 0.72727275f) {
        const float d = t - 0.54545456f;
        return 7.5625f * d * d + 0.75f;
    }
    if (static_cast<double>(t) < 0.9090909090909091) {
        const float d = t - 0.8181818f;
        return 7.5625f * d * d + 0.9375f;
    }
    const float d = t - 0.95454544f;
    return 7.5625f * d * d + 0.984375f;
}
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}
float InOutBounce(float t) {
    if (t < 0.5f) return InBounce(2.0f * t) / 2.0f;
    return OutBounce(2.0f * t - 1.0f) / 2.0f + 0.5f;
}

struct Family {
    Curve in;
    Curve out;
    Curve inOut;
};

// In the order of the enumeration, four values per family starting at 1.
constexpr Family kFamilies[10] = {
    {InSine, OutSine, InOutSine},          {InQuad, OutQuad, InOutQuad},
    {InCubic, OutCubic, InOutCubic},       {InQuart, OutQuart, InOutQuart},
    {InQuint, OutQuint, InOutQuint},       {InExpo, OutExpo, InOutExpo},
    {InCirc, OutCirc, InOutCirc},          {InBack, OutBack, InOutBack},
    {InElastic, OutElastic, InOutElastic}, {InBounce, OutBounce, InOutBounce},
};

}  // namespace

float EaseProgress(Easing easing, float t) {
    const int e = static_cast<int>(easing);
    if (e == 0) return t;
    if (e < 0 || e >= kEasingCount) return 0.0f;
    const Family& family = kFamilies[(e - 1) / 4];
    switch ((e - 1) % 4) {
        case 0:
            return family.in(t);
        case 1:
            return family.out(t);
        case 2:
            return family.inOut(t);
        default:
            // The out half up to the midpoint, then the in half from it.
            if (t < 0.5f) return family.out(2.0f * t) / 2.0f;
            return 0.5f + family.in(2.0f * t - 1.0f) / 2.0f;
    }
}

Engine::Vector4 EaseVector(const Engine::Vector4& start, const Engine::Vector4& end, float t, Easing easing) {
    if (!IsValidEasing(easing)) return Engine::Vector4::zero();
    const float f = EaseProgress(easing, t);
    return {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f, start.z + (end.z - start.z) * f,
            start.w + (end.w - start.w) * f};
}

}  // namespace TessaroPlatform::UI
