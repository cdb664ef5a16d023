/*
 * Turns a single shared generator state into random numbers, points and rotations. Each draw ends
 * in NextUInt, which steps the state held by Current(); value() scales those bits to a float, and
 * the shapes are built from value(). Since callers share the state, one extra draw shifts all
 * later results.
 */
#include "engine/math/Random.h"

#include <cmath>
#include <random>

namespace Engine {

namespace {

// Advances x in place, so a second call with the same x gives a different word.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

Random::State StateForSeed(std::uint32_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    Random::State s{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                    static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
    if (s == Random::State{}) s.s0 = 1;  // xorshift never leaves the all-zero state
    return s;
}

// Seeded on first use, so it is ready even when called during static initialisation.
Random::State& Current() {
    static Random::State state = StateForSeed(std::random_device{}());
    return state;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Current() = StateForSeed(seed);
}

Random::State Random::GetState() {
    return Current();
}

void Random::SetState(const State& state) {
    Current() = state == State{} ? StateForSeed(0) : state;
}

std::uint32_t Random::NextUInt() {
    State& s = Current();
    // Must read s0 before the shift below overwrites it. From state {1, 0, 0, 0}, t is 2049 and
    // the new s3 is 2057.
    const std::uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

float Random::value() {
    // 23 random bits over 2^23 - 1, so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 9) / 8388607.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // This blend cannot overflow for any finite ends; the clamp absorbs the last rounding.
    const float r = minInclusive * (1.0f - t) + maxInclusive * t;
    const float lo = Mathf::Min(minInclusive, maxInclusive);
    const float hi = Mathf::Max(minInclusive, maxInclusive);
    return Mathf::Clamp(r, lo, hi);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because the span from the lowest to the highest int does not fit in an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift maps 32 bits onto the span without the bias of a modulo's wrap.
    const auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32);
    // offset is below span, so maxExclusive cannot come out. For Range(0, 10), a draw of 2^31
    // gives 5.
    return static_cast<int>(minInclusive + offset);
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        // Braces fix the order of the draws as x, y, z; with parentheses the order would be
        // unspecified and a seed could give different points.
        const Vector3 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        // About 79% of the points pass (pi / 4), so the number of draws per call varies.
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        const float sq = v.sqrMagnitude();
        // The lower bound rejects points within 0.01 of the centre, where the division would
        // magnify the coarse steps of value().
        if (sq > 1e-4f && sq <= 1.0f) return v / std::sqrt(sq);
    }
}

Quaternion Random::rotation() {
    // Uniform over rotations: two independent angles and a split of the length between the halves.
    const float u1 = value();
    const float a = value() * 2.0f * Mathf::PI;
    const float b = value() * 2.0f * Mathf::PI;
    const float s1 = std::sqrt(1.0f - u1);
    const float s2 = std::sqrt(u1);
    // The squares sum to (1 - u1) + u1 = 1, so normalising only removes rounding.
    return Quaternion::Normalize({s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b), s2 * std::cos(b)});
}

}  // namespace Engine
