#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/TriangleBvh.h"

namespace Engine {

class Mesh;

// The triangle hierarchies of a physics scene's mesh colliders, shared between colliders over one mesh at one
// geometry version (a track's many tokens over one chip mesh build it once). It holds them weakly: a
// hierarchy lives while a collider holds it. Meshes are told apart by instance id, which is never given
// again, and geometry versions only grow, so a destroyed mesh or an older version is never taken for the one
// asked about.
class TriangleBvhCache {
  public:
    // Makes `held` the hierarchy of the mesh as it is now: one another collider already holds, else `held`
    // rebuilt in place when no one else holds it (its storage reused), else a new one.
    void Acquire(const Mesh& mesh, std::shared_ptr<TriangleBvh>& held);

    // How many hierarchies it has built.
    std::uint64_t builds() const { return builds_; }

  private:
    struct Slot {
        int meshId = 0;
        std::uint64_t version = 0;
        std::weak_ptr<TriangleBvh> bvh;
    };
    std::vector<Slot> slots_;
    std::uint64_t builds_ = 0;
};

}  // namespace Engine
