#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace Engine {
class Mesh;
}

namespace Game::Race {

// The approach guides of nitro tokens and drift lane locks: they lock on at a distance that grows with the
// car's speed, then slide in and brighten as the car comes closer.
struct ApproachGuide {
    // The lock-on distance for a car at `speedKmh`, m: from NitroLockOnMinDistance at NitroLockOnMinSpeed
    // or slower to NitroLockOnMaxDistance at NitroLockOnMaxSpeed or faster (the tuning values).
    static float LockOnDistance(float speedKmh);
    // While no approach is locked on (`carDistanceArrowsFar` below 0): locks on, fixing the far distance
    // for this approach, once the car is within the lock-on distance of its speed.
    static void LockOn(float distance, float speedKmh, float& carDistanceArrowsFar);
    // (t - a) / (b - a) clamped to 0..1: the fade and brighten ramps of the guides.
    static float Ramp(float a, float b, float t);
    // A colour channel of v (0..1) as a byte, truncated: 0.5 gives 127.
    static unsigned char ChannelByte(float v);
    // Every colour becomes (g, g, g, a) with g = ChannelByte(value) and a = ChannelByte(alpha), and the mesh
    // (when there is one) takes the colours.
    static void Paint(std::vector<Engine::Color32>& colors, Engine::Mesh* mesh, float alpha, float value);
};

}  // namespace Game::Race
