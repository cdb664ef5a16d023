#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace Engine {

void MeshCollider::Awake() {
    Collider::Awake();
    if (!mesh_) {
        if (const MeshFilter* filter = gameObject()->GetComponent<MeshFilter>()) mesh_ = filter->sharedMesh();
    }
}

const TriangleBvh* MeshCollider::UpToDate() const {
    const Mesh* mesh = mesh_.get();
    if (mesh == nullptr || !mesh->IsAlive()) return nullptr;
    if (mesh != builtFrom_ || mesh->GetInstanceID() != builtId_ || mesh->geometryVersion() != builtVersion_) {
        bvh_.Build(*mesh);
        builtFrom_ = mesh;
        builtId_ = mesh->GetInstanceID();
        builtVersion_ = mesh->geometryVersion();
        ++builds_;
    }
    return &bvh_;
}

bool MeshCollider::MayHit(const TriangleBvh& bvh, const Ray& ray, float maxDistance) const {
    const std::uint64_t stamp = transform()->worldPoseStamp();
    if (worldStamp_ != stamp || worldBuild_ != builds_) {
        worldStamp_ = stamp;
        worldBuild_ = builds_;
        Vector3 lo;
        Vector3 hi;
        worldBounded_ = bvh.Bounds(lo, hi);
        if (worldBounded_) {
            const Matrix4x4 m = transform()->localToWorldMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 p = m.MultiplyPoint3x4(Vector3(
                    (corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z));
                worldMin_ = corner == 0 ? p : Vector3::Min(worldMin_, p);
                worldMax_ = corner == 0 ? p : Vector3::Max(worldMax_, p);
            }
            // A margin for the rounding of the corners' products, so that no hit of the local test is lost.
            const Vector3 pad = (worldMax_ - worldMin_) * 1e-4f + Vector3(1e-3f, 1e-3f, 1e-3f);
            worldMin_ -= pad;
            worldMax_ += pad;
            worldBounded_ = std::isfinite(worldMin_.x + worldMin_.y + worldMin_.z + worldMax_.x +
                                          worldMax_.y + worldMax_.z);
        }
    }
    // Without a finite box the local test decides.
    if (!worldBounded_) return true;
    float enter = 0.0f;
    float leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        if (d == 0.0f) {
            if (o < worldMin_[axis] || o > worldMax_[axis]) return false;
            continue;
        }
        float t0 = (worldMin_[axis] - o) / d;
        float t1 = (worldMax_[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const TriangleBvh* bvh = UpToDate();
    if (bvh == nullptr || bvh->triangleCount() == 0) return false;
    if (!MayHit(*bvh, ray, maxDistance)) return false;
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
