#pragma once

#include <algorithm>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace Engine {

// Values over a particle's life (t from 0 at birth to 1 at death), linear between keys sorted by time and
// held flat before the first and after the last.
template <typename T>
class LifetimeCurve {
  public:
    struct Key {
        float time;
        T value;
    };

    LifetimeCurve() = default;
    LifetimeCurve(std::initializer_list<Key> keys) : keys_(keys) { Sort(); }

    bool empty() const { return keys_.empty(); }
    const std::vector<Key>& keys() const { return keys_; }

    // `fallback` when there are no keys.
    T Evaluate(float t, const T& fallback) const {
        if (keys_.empty()) return fallback;
        if (!(t > keys_.front().time)) return keys_.front().value;
        if (t >= keys_.back().time) return keys_.back().value;
        auto hi =
            std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
        auto lo = hi - 1;
        const float span = hi->time - lo->time;
        const float f = span > 0 ? (t - lo->time) / span : 0.0f;
        return Lerp(lo->value, hi->value, f);
    }

  private:
    static float Lerp(float a, float b, float f) { return a + (b - a) * f; }
    static Color Lerp(const Color& a, const Color& b, float f) { return Color::LerpUnclamped(a, b, f); }
    void Sort() {
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    std::vector<Key> keys_;
};

// A multiplier of the start size over a particle's life.
using SizeCurve = LifetimeCurve<float>;
// A multiplier of the start colour over a particle's life.
using ColorGradient = LifetimeCurve<Color>;

// A value drawn uniformly between two ends for each new particle (a constant when they are equal).
struct ParticleRange {
    float min = 0;
    float max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float value) : min(value), max(value) {}  // NOLINT(google-explicit-constructor)
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

}  // namespace Engine
