#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {

// Scalar maths used by every layer. Angles are in degrees unless a name says otherwise.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive (denormal) float.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float f) { return std::fabs(f); }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) {
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float power) { return std::exp(power); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Nearest integer, halves to the even neighbour.
    static float Round(float f) { return std::nearbyint(f); }

    // The *ToInt conversions saturate at the int range; NaN gives 0.
    static int RoundToInt(float f) { return SaturateToInt(std::nearbyint(f)); }
    static int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
    static int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }

    // Loops t into [0, length).
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Bounces t between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // The shortest signed difference target - current, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }

    // Hermite interpolation from `from` to `to` with t clamped to 0..1.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // Critically damped spring towards target: never passes it, moves at most maxSpeed (pass Infinity for no
    // limit); smoothTime is about the time to reach it (at least 0.0001). deltaTime 0 leaves everything as
    // is.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    // SmoothDamp along the shortest way round the circle.
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);

    // Relative float equality: |a - b| < max(1e-6 * max(|a|, |b|), 8 * Epsilon).
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    // Deterministic 2D gradient noise in [0, 1], about 0.5 on average; 0.5 at integer lattice points.
    static float PerlinNoise(float x, float y);

    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

  private:
    static int SaturateToInt(float f) {
        if (std::isnan(f)) return 0;
        if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    }
};

}  // namespace Engine
