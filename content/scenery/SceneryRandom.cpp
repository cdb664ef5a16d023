/*
 * Turns a seed and a stream into one 64-bit state, which each draw steps by a fixed odd constant
 * and then scrambles. Floats and indices are cut from those draws.
 */
#include "content/scenery/SceneryRandom.h"

namespace Game::Content {

SceneryRandom::SceneryRandom(std::uint64_t seed, std::uint64_t stream)
    : state_(seed * 0x9E3779B97F4A7C15ull ^ (stream + 0x632BE59BD9B4E019ull) * 0xD1B54A32D192ED03ull) {}

std::uint64_t SceneryRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float SceneryRandom::Value() {
    // The top 24 bits: every value exact in a float, and 1 never reached.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float SceneryRandom::Range(float min, float max) {
    if (!(max > min)) return min;
    const float value = min + (max - min) * Value();
    // Rounding can lift the sum to max itself; returning min then keeps the range half-open.
    return value < max ? value : min;
}

int SceneryRandom::Index(int count) {
    if (count < 1) return 0;
    return static_cast<int>(Next() % static_cast<std::uint64_t>(count));
}

}  // namespace Game::Content
