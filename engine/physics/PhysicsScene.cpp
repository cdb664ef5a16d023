#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// Refreshes a box must stay unchanged before it joins the hierarchy again, and how often loose boxes are
// looked over for that.
constexpr std::uint64_t kSettleRefreshes = 32;

}  // namespace

void PhysicsScene::Add(Collider* collider) {
    colliders_.push_back(collider);
    membershipChanged_ = true;
}

void PhysicsScene::Remove(Collider* collider) {
    std::erase(colliders_, collider);
    membershipChanged_ = true;
}

bool PhysicsScene::Measure(Entry& entry) {
    const Collider& collider = *entry.collider;
    const Transform* transform = collider.transform();
    entry.poseStamp = transform->worldPoseStamp();
    entry.shapeVersion = collider.shapeVersion();
    const Mesh* mesh = collider.boundsMesh();
    if (mesh != entry.mesh) meshListStale_ = true;
    entry.mesh = mesh;
    entry.meshVersion = mesh != nullptr ? mesh->geometryVersion() : 0;
    Vector3 lo;
    Vector3 hi;
    Extent extent = Extent::Nothing;
    Vector3 worldMin;
    Vector3 worldMax;
    entry.pending = !collider.boundsReady();
    anyPending_ = anyPending_ || entry.pending;
    if (entry.pending) {
        extent = Extent::Anywhere;
    } else if (collider.LocalBounds(lo, hi)) {
        const Matrix4x4 m = transform->localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p = m.MultiplyPoint3x4(
                Vector3((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z));
            worldMin = corner == 0 ? p : Vector3::Min(worldMin, p);
            worldMax = corner == 0 ? p : Vector3::Max(worldMax, p);
        }
        // A margin for the rounding of the corners' products and of the carried ray, so that no hit of the
        // collider's own test is lost.
        const Vector3 pad = (worldMax - worldMin) * 1e-4f + Vector3(1e-3f, 1e-3f, 1e-3f);
        worldMin -= pad;
        worldMax += pad;
        const bool finite =
            std::isfinite(worldMin.x + worldMin.y + worldMin.z + worldMax.x + worldMax.y + worldMax.z);
        extent = finite ? Extent::Box : Extent::Anywhere;
    }
    const bool changed =
        extent != entry.extent || (extent == Extent::Box && (worldMin != entry.min || worldMax != entry.max));
    entry.extent = extent;
    entry.min = worldMin;
    entry.max = worldMax;
    return changed;
}

void PhysicsScene::RebuildTree() {
    treeItems_.clear();
    loose_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        // A loose box of a layer no ray has looked at since the last change may be out of date: it waits.
        const bool settled = entry.lastChange == 0 || refreshes_ - entry.lastChange >= kSettleRefreshes;
        entry.inTree =
            entry.extent == Extent::Box && settled && (entry.inTree || (entry.layerBit & freshLayers_) != 0);
        if (entry.inTree) {
            treeItems_.push_back({entry.min, entry.max, static_cast<int>(i), entry.layerBit});
        } else {
            loose_.push_back(i);
        }
    }
    tree_.Build(treeItems_);
    treeStale_ = false;
    lastPromotion_ = refreshes_;
    ++treeBuilds_;
}

bool PhysicsScene::ReadLayers() {
    bool changed = false;
    for (Entry& entry : entries_) {
        const std::uint32_t bit = LayerMask::Of(entry.collider->gameObject()->layer());
        changed = changed || bit != entry.layerBit;
        entry.layerBit = bit;
    }
    return changed;
}

void PhysicsScene::SortLayers() {
    for (std::vector<std::size_t>& list : layerEntries_)
        list.clear();
    for (std::vector<PoseWatch>& list : layerPoses_)
        list.clear();
    layerShapeStamps_.fill(0);
    occupiedLayers_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint32_t bit = entries_[i].layerBit;
        if (bit == 0) continue;
        const auto layer = static_cast<std::size_t>(std::countr_zero(bit));
        layerEntries_[layer].push_back(i);
        layerPoses_[layer].push_back({entries_[i].collider->transform(), entries_[i].poseStamp});
        occupiedLayers_ |= bit;
    }
}

void PhysicsScene::RefreshLayers(std::uint32_t layers) {
    freshLayers_ |= layers;
    for (std::uint32_t rest = layers; rest != 0; rest &= rest - 1) {
        const auto layer = static_cast<std::size_t>(std::countr_zero(rest));
        const std::size_t* list = layerEntries_[layer].data();
        PoseWatch* poses = layerPoses_[layer].data();
        const std::size_t count = layerPoses_[layer].size();
        // No shape setting anywhere since this layer's last look: only poses can have changed.
        const bool shapesKept = layerShapeStamps_[layer] == Collider::ShapeStamp();
        layerShapeStamps_[layer] = Collider::ShapeStamp();
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t stamp = poses[k].transform->worldPoseStamp();
            if (stamp == poses[k].poseStamp && shapesKept) continue;
            Entry& entry = entries_[list[k]];
            poses[k].poseStamp = stamp;
            if (entry.poseStamp == stamp && entry.shapeVersion == entry.collider->shapeVersion()) continue;
            if (!Measure(entry)) continue;
            entry.lastChange = refreshes_;
            if (entry.inTree) treeStale_ = true;
        }
    }
    // Loose boxes that have stayed still long enough go back into the hierarchy.
    if (!treeStale_ && refreshes_ - lastPromotion_ >= kSettleRefreshes) {
        lastPromotion_ = refreshes_;
        treeStale_ = std::any_of(loose_.begin(), loose_.end(), [this](std::size_t i) {
            const Entry& entry = entries_[i];
            return entry.extent == Extent::Box && (entry.layerBit & freshLayers_) != 0 &&
                   refreshes_ - entry.lastChange >= kSettleRefreshes;
        });
    }
}

void PhysicsScene::Refresh(std::uint32_t layerMask) {
    if (membershipChanged_) {
        // Colliders come and go seldom: everything is measured afresh and starts out still.
        entries_.assign(colliders_.size(), Entry{});
        meshListStale_ = true;
        for (std::size_t i = 0; i < colliders_.size(); ++i) {
            entries_[i].collider = colliders_[i];
            Measure(entries_[i]);
        }
        ReadLayers();
        SortLayers();
        membershipChanged_ = false;
        treeStale_ = true;
        seenPoseStamp_ = Transform::PoseStamp();
        seenShapeStamp_ = Collider::ShapeStamp();
        seenLayerStamp_ = GameObject::LayerStamp();
        freshLayers_ = LayerMask::kEverything;
    } else {
        if (GameObject::LayerStamp() != seenLayerStamp_) {
            seenLayerStamp_ = GameObject::LayerStamp();
            // A collider that changed layer may carry a box its old layer never had brought up to date.
            if (ReadLayers()) {
                SortLayers();
                treeStale_ = true;
                freshLayers_ = 0;
            }
        }
        if (Transform::PoseStamp() != seenPoseStamp_ || Collider::ShapeStamp() != seenShapeStamp_) {
            seenPoseStamp_ = Transform::PoseStamp();
            seenShapeStamp_ = Collider::ShapeStamp();
            ++refreshes_;
            freshLayers_ = 0;
        }
        // Only the layers this ray can take are measured: the others wait for a ray of their own.
        const std::uint32_t stale = layerMask & occupiedLayers_ & ~freshLayers_;
        if (stale != 0) RefreshLayers(stale);
    }
    bool watchMeshes = Mesh::GeometryEdits() != seenGeometryEdits_;
    if (meshListStale_) {
        watchMeshes = true;
        meshListStale_ = false;
        meshWatches_.clear();
        meshWatchEntries_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].mesh != nullptr) meshWatchEntries_.push_back(i);
        }
        // Colliders sharing a mesh (a circuit's tokens) come together under one watch.
        std::stable_sort(meshWatchEntries_.begin(), meshWatchEntries_.end(),
                         [this](std::size_t a, std::size_t b) {
                             const Entry& x = entries_[a];
                             const Entry& y = entries_[b];
                             if (x.mesh != y.mesh) return std::less<const Mesh*>()(x.mesh, y.mesh);
                             return x.meshVersion < y.meshVersion;
                         });
        for (std::size_t k = 0; k < meshWatchEntries_.size(); ++k) {
            const Entry& entry = entries_[meshWatchEntries_[k]];
            if (meshWatches_.empty() || meshWatches_.back().mesh != entry.mesh ||
                meshWatches_.back().version != entry.meshVersion)
                meshWatches_.push_back({entry.mesh, entry.meshVersion, k, 0});
            ++meshWatches_.back().count;
        }
    }
    // Meshes are edited in place without telling their colliders: their versions are looked at whenever any
    // mesh's geometry changed. A changed mesh is tried by every ray until one builds its hierarchy, which
    // then gives its box.
    seenGeometryEdits_ = Mesh::GeometryEdits();
    if (watchMeshes) {
        for (MeshWatch& watch : meshWatches_) {
            if (watch.mesh->geometryVersion() == watch.version) continue;
            watch.version = watch.mesh->geometryVersion();
            for (std::size_t k = watch.first; k < watch.first + watch.count; ++k) {
                Entry& entry = entries_[meshWatchEntries_[k]];
                if (!Measure(entry)) continue;
                entry.lastChange = std::max<std::uint64_t>(refreshes_, 1);
                if (entry.inTree) treeStale_ = true;
            }
        }
    }
    if (treeStale_) RebuildTree();
    if (!anyPending_) return;
    anyPending_ = false;
    for (std::size_t i : loose_) {
        Entry& entry = entries_[i];
        if (entry.pending && entry.collider->boundsReady()) {
            Measure(entry);
            entry.lastChange = std::max<std::uint64_t>(refreshes_, 1);
        }
        anyPending_ = anyPending_ || entry.pending;
    }
}

namespace {

// The layer was checked already, from the bit the scene keeps.
bool Eligible(const Collider& collider) {
    return collider.enabled() && collider.gameObject()->activeInHierarchy();
}

}  // namespace

bool PhysicsScene::LooseCandidate(const Entry& entry, std::uint32_t layerMask) {
    // The flags go first: loose colliders are mostly moving things on layers of their own.
    return (entry.layerBit & layerMask) != 0 && entry.extent != Extent::Nothing && Eligible(*entry.collider);
}

void PhysicsScene::Try(std::size_t index, const Ray& ray, float& reach, std::optional<RaycastHit>& best,
                       std::size_t& bestIndex) const {
    Collider* collider = entries_[index].collider;
    RaycastHit hit;
    if (!collider->Raycast(ray, reach, hit)) return;
    // Colliders are met out of creation order: at one distance the earlier one wins.
    if (best && !(hit.distance < best->distance || (hit.distance == best->distance && index < bestIndex)))
        return;
    hit.collider = collider;
    best = hit;
    bestIndex = index;
    reach = hit.distance;
}

std::optional<RaycastHit> PhysicsScene::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    Refresh(layerMask);
    return Cast(ray, maxDistance, layerMask);
}

std::optional<RaycastHit> PhysicsScene::Cast(const Ray& ray, float maxDistance,
                                             std::uint32_t layerMask) const {
    std::optional<RaycastHit> best;
    std::size_t bestIndex = 0;
    float reach = maxDistance;
    const BoundsTree::RayFrame frame(ray.origin, ray.direction);
    tree_.Raycast(frame, reach, layerMask, [&](int id) {
        const auto index = static_cast<std::size_t>(id);
        if (Eligible(*entries_[index].collider)) Try(index, ray, reach, best, bestIndex);
    });
    for (std::size_t i : loose_) {
        const Entry& entry = entries_[i];
        if (!LooseCandidate(entry, layerMask)) continue;
        float enter = 0.0f;
        if (entry.extent == Extent::Box && !BoundsTree::Enter(entry.min, entry.max, frame, reach, enter))
            continue;
        Try(i, ray, reach, best, bestIndex);
    }
    return best;
}

std::optional<FirstRaycastHit> PhysicsScene::RaycastFirst(std::span<const Ray> rays, float maxDistance,
                                                          std::uint32_t layerMask) {
    Refresh(layerMask);
    // The box round every ray's whole reach, widened well past the rounding of the box test, so that every
    // box a ray's test lets through meets it.
    Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
    Vector3 hi(-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity);
    bool walkEach = false;
    rays_.clear();
    for (const Ray& given : rays) {
        const Ray& ray = rays_.emplace_back(given.origin, given.direction);
        if (ray.direction == Vector3::zero()) continue;
        const Vector3 end = ray.GetPoint(maxDistance);
        walkEach =
            walkEach || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z + end.x + end.y + end.z);
        lo = Vector3::Min(lo, Vector3::Min(ray.origin, end));
        hi = Vector3::Max(hi, Vector3::Max(ray.origin, end));
    }
    if (lo.x > hi.x) return std::nullopt;  // no ray with a direction
    const auto pad = [](float a, float b) {
        return 1e-3f + 1e-4f * (b - a) + 1e-5f * std::max(std::fabs(a), std::fabs(b));
    };
    const Vector3 margin(pad(lo.x, hi.x), pad(lo.y, hi.y), pad(lo.z, hi.z));
    lo -= margin;
    hi += margin;
    if (walkEach || !std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) {
        // An endless reach or a ray not finite: each ray walks the hierarchy on its own.
        for (std::size_t k = 0; k < rays_.size(); ++k) {
            if (rays_[k].direction == Vector3::zero()) continue;
            if (std::optional<RaycastHit> hit = Cast(rays_[k], maxDistance, layerMask))
                return FirstRaycastHit{k, *hit};
        }
        return std::nullopt;
    }
    // Nothing changes between the rays, so the eligible colliders whose boxes the joint box meets are all any
    // of them can hit; each ray still tests their boxes as a walk of its own would.
    candidates_.clear();
    tree_.Overlap(lo, hi, layerMask, [&](int id) {
        const auto index = static_cast<std::size_t>(id);
        if (Eligible(*entries_[index].collider)) candidates_.push_back(index);
    });
    for (std::size_t i : loose_) {
        const Entry& entry = entries_[i];
        if (!LooseCandidate(entry, layerMask) ||
            (entry.extent == Extent::Box && !BoundsTree::Meets(entry.min, entry.max, lo, hi)))
            continue;
        candidates_.push_back(i);
    }
    for (std::size_t k = 0; k < rays_.size(); ++k) {
        const Ray& ray = rays_[k];
        if (ray.direction == Vector3::zero()) continue;
        std::optional<RaycastHit> best;
        std::size_t bestIndex = 0;
        float reach = maxDistance;
        const BoundsTree::RayFrame frame(ray.origin, ray.direction);
        for (std::size_t i : candidates_) {
            const Entry& entry = entries_[i];
            float enter = 0.0f;
            if (entry.extent == Extent::Box && !BoundsTree::Enter(entry.min, entry.max, frame, reach, enter))
                continue;
            Try(i, ray, reach, best, bestIndex);
        }
        if (best) return FirstRaycastHit{k, *best};
    }
    return std::nullopt;
}

}  // namespace Engine
