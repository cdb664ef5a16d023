#pragma once

#include <cstdint>

namespace Game::Content {

// The scenery's own generator (splitmix64): the same seed and stream give the same numbers on every run and
// platform, and nothing else draws from it, so a circuit's scenery never changes unless its data does. Each
// placement rule takes its own stream, so that editing one rule leaves the others where they were.
class SceneryRandom {
  public:
    SceneryRandom(std::uint64_t seed, std::uint64_t stream);

    std::uint64_t Next();
    // In [0, 1).
    float Value();
    // In [min, max); min when max <= min.
    float Range(float min, float max);
    // 0 .. count - 1; 0 for a count below 1.
    int Index(int count);
    bool Chance(float probability) { return Value() < probability; }

  private:
    std::uint64_t state_;
};

}  // namespace Game::Content
