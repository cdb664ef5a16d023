#pragma once

#include "engine/math/Vector.h"
#include "engine/physics/BoxCollider.h"

namespace TessaroPlatform::Utils {

// Geometric and noise helpers.
class Math {
  public:
    // Whether a world-space point lies inside the box: the point is taken into the box object's local space
    // (its full transform, non-uniform scale included) and tested against centre +- size / 2 on each axis,
    // both bounds inclusive. A box on an object with a degenerate transform (a zero scale) contains nothing.
    static bool PointInsideBox(const Engine::Vector3& point, const Engine::BoxCollider& box);
    // A world-space sphere holding the whole box: its centre is the box's centre in the world, its radius the
    // sum of the box's half sizes each stretched by its world axis. A cheap bound to reject points far from
    // the box before the exact test.
    static void BoxBoundingSphere(const Engine::BoxCollider& box, Engine::Vector3& centre, float& radius);

    // Smooth 3D noise of time: each component about -amplitude..+amplitude, from the 2D noise at
    // (time * frequency, seed), (.., seed + 0.3) and (.., seed + 0.6). The same arguments give the same
    // vector.
    static Engine::Vector3 Perlin3(float time, float amplitude, float frequency, float seed);

    // One step of an exponential approach of a target that moves, over the game's frame time times `speed`.
    // A zero (or non-finite) step gives the target itself.
    static Engine::Vector3 SmoothApproach(const Engine::Vector3& pastPosition,
                                          const Engine::Vector3& pastTargetPosition,
                                          const Engine::Vector3& targetPosition, float speed);
};

}  // namespace TessaroPlatform::Utils
