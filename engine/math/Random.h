#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// The engine's one seedable generator (xorshift128, seeded through splitmix64). The same seed gives the same
// sequence on every run and platform, so tests and replays seed it; at start-up it is seeded from the
// operating system. Main thread only (no locking). Never used for anything secret.
struct Random {
    struct State {
        std::uint32_t s0 = 0;
        std::uint32_t s1 = 0;
        std::uint32_t s2 = 0;
        std::uint32_t s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(std::uint32_t seed);
    static State GetState();
    // An all-zero state (which would stick at zero) is replaced by the state of seed 0.
    static void SetState(const State& state);

    // Next raw 32 random bits.
    static std::uint32_t NextUInt();
    // In [0, 1], both ends included.
    static float value();
    // In [min, max], both ends included (the arguments may come in either order).
    static float Range(float minInclusive, float maxInclusive);
    // In [min, max); min when max <= min.
    static int Range(int minInclusive, int maxExclusive);

    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    // A uniformly distributed rotation.
    static Quaternion rotation();
};

}  // namespace Engine
