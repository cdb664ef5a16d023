/*
 * Answers ray and bounds queries from a triangle hierarchy fetched on demand. Raycast and
 * LocalBounds go through UpToDate, which calls Rebuild when its quick check fails; boundsReady
 * compares the same keys without fetching anything.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/MeshFilter.h"

namespace Engine {

void MeshCollider::Awake() {
    Collider::Awake();
    if (!mesh_) {
        if (const MeshFilter* filter = gameObject()->GetComponent<MeshFilter>())
            SetSharedMesh(filter->sharedMesh());
    }
}

const TriangleBvh* MeshCollider::Rebuild() const {
    const Mesh* mesh = mesh_.get();
    if (mesh == nullptr || !mesh->IsAlive()) return nullptr;
    // Noted even when the hierarchy is kept, so that the next UpToDate can take its short path.
    lookedAtShape_ = shapeVersion();
    // The instance id is compared as well because a new mesh may be allocated at a freed one's
    // address.
    if (mesh != builtFrom_ || mesh->GetInstanceID() != builtId_ || mesh->geometryVersion() != builtVersion_) {
        gameObject()->world()->Service<PhysicsScene>().triangleCache().Acquire(*mesh, bvh_);
        builtFrom_ = mesh;
        builtId_ = mesh->GetInstanceID();
        builtVersion_ = mesh->geometryVersion();
        ++builds_;
    }
    return bvh_.get();
}

bool MeshCollider::boundsReady() const {
    const Mesh* mesh = mesh_.get();
    // No live mesh counts as ready: LocalBounds then returns false at once, with nothing to build.
    return mesh == nullptr || !mesh->IsAlive() ||
           (mesh == builtFrom_ && mesh->GetInstanceID() == builtId_ &&
            mesh->geometryVersion() == builtVersion_);
}

bool MeshCollider::LocalBounds(Vector3& min, Vector3& max) const {
    const TriangleBvh* bvh = UpToDate();
    return bvh != nullptr && bvh->Bounds(min, max);
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const TriangleBvh* bvh = UpToDate();
    if (bvh == nullptr || bvh->triangleCount() == 0) return false;
    LocalRay local;
    if (!ToLocal(ray, local)) return false;
    TriangleBvh::Hit h;
    if (!bvh->Raycast(local.origin, local.direction, maxDistance, h)) return false;
    hit.distance = h.t;
    hit.point = ray.GetPoint(h.t);
    hit.normal = WorldNormal(local, h.normal, ray.direction);
    hit.triangleIndex = static_cast<int>(h.triangle);
    return true;
}

}  // namespace Engine
