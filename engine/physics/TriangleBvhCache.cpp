/*
 * Looks for a live hierarchy of the mesh in one pass over the weak slots, noting on the way which
 * slot a newly built one can go into.
 */
#include "engine/physics/TriangleBvhCache.h"

#include "engine/render/Mesh.h"

namespace Engine {

void TriangleBvhCache::Acquire(const Mesh& mesh, std::shared_ptr<TriangleBvh>& held) {
    const int id = mesh.GetInstanceID();
    const std::uint64_t version = mesh.geometryVersion();
    Slot* free = nullptr;
    Slot* own = nullptr;
    for (Slot& slot : slots_) {
        std::shared_ptr<TriangleBvh> bvh = slot.bvh.lock();
        if (!bvh) {
            free = free != nullptr ? free : &slot;
            continue;
        }
        if (slot.meshId == id && slot.version == version) {
            held = std::move(bvh);
            return;
        }
        if (bvh == held) own = &slot;
    }
    // Nobody else holds it (the slot's lock is gone again): rebuilding in place keeps its storage.
    if (!held || held.use_count() > 1) {
        held = std::make_shared<TriangleBvh>();
        own = nullptr;
    }
    held->Build(mesh);
    ++builds_;
    // The slot that pointed at the rebuilt hierarchy comes first, since its old id and version no
    // longer describe the contents. Otherwise an expired slot is reused before the list grows.
    Slot* slot = own != nullptr ? own : free;
    if (slot == nullptr) slot = &slots_.emplace_back();
    *slot = Slot{id, version, held};
}

}  // namespace Engine
