#include "engine/math/Mathf.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

// Overshoot test shared by the scalar dampers: did the step carry us from one side of target to the other?
bool PassedTarget(float current, float target, float output) {
    if (target - current > 0.0f) return output > target;
    if (target - current < 0.0f) return output < target;
    return false;
}

// The noise's permutation: a fixed shuffle of 0..255, repeated once so lookups need no wrap.
struct Permutation {
    std::array<std::uint8_t, 512> p{};
};

constexpr Permutation MakePermutation() {
    std::array<std::uint8_t, 256> base{};
    for (int i = 0; i < 256; ++i)
        base[i] = static_cast<std::uint8_t>(i);
    std::uint64_t s = 0x5DEECE66DULL;
    for (int i = 255; i > 0; --i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const int j = static_cast<int>((s >> 33) % static_cast<std::uint64_t>(i + 1));
        const std::uint8_t t = base[i];
        base[i] = base[j];
        base[j] = t;
    }
    Permutation perm;
    for (int i = 0; i < 512; ++i)
        perm.p[i] = base[i & 255];
    return perm;
}

constexpr Permutation kPerm = MakePermutation();

constexpr float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Dot product of the offset with one of eight unit gradients 45 degrees apart.
float Gradient(int hash, float x, float y) {
    constexpr float kDiagonal = 0.70710678f;  // cos 45°
    switch (hash & 7) {
        case 0:
            return x;
        case 1:
            return -x;
        case 2:
            return y;
        case 3:
            return -y;
        case 4:
            return kDiagonal * (x + y);
        case 5:
            return kDiagonal * (-x + y);
        case 6:
            return kDiagonal * (x - y);
        default:
            return kDiagonal * (-x - y);
    }
}

// Lattice coordinate of floor(f) wrapped into 0..255 (f finite).
int Lattice(float floored) {
    return static_cast<int>(std::fmod(floored, 256.0f)) & 255;
}

}  // namespace

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Polynomial approximation of exp(-x), accurate for the step sizes of a frame loop.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if (PassedTarget(current, originalTarget, output)) {
        // Landing exactly on the target: the speed left is zero (never (0 / deltaTime), NaN for a zero step).
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float xf = std::floor(x);
    const float yf = std::floor(y);
    const int xi = Lattice(xf);
    const int yi = Lattice(yf);
    const float fx = x - xf;
    const float fy = y - yf;
    const float u = Fade(fx);
    const float v = Fade(fy);
    const auto& p = kPerm.p;
    const int aa = p[p[xi] + yi];
    const int ab = p[p[xi] + yi + 1];
    const int ba = p[p[xi + 1] + yi];
    const int bb = p[p[xi + 1] + yi + 1];
    const float x1 = LerpUnclamped(Gradient(aa, fx, fy), Gradient(ba, fx - 1.0f, fy), u);
    const float x2 = LerpUnclamped(Gradient(ab, fx, fy - 1.0f), Gradient(bb, fx - 1.0f, fy - 1.0f), u);
    const float n = LerpUnclamped(x1, x2, v);  // within about +-0.71 for unit gradients
    return Clamp01(0.5f + n * 0.70710678f);
}

}  // namespace Engine
