#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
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
    occupiedLayers_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint32_t bit = entries_[i].layerBit;
        if (bit == 0) continue;
        layerEntries_[static_cast<std::size_t>(std::countr_zero(bit))].push_back(i);
        occupiedLayers_ |= bit;
    }
}

void PhysicsScene::RefreshLayers(std::uint32_t layers) {
    freshLayers_ |= layers;
    for (std::uint32_t rest = layers; rest != 0; rest &= rest - 1) {
        for (std::size_t i : layerEntries_[static_cast<std::size_t>(std::countr_zero(rest))]) {
            Entry& entry = entries_[i];
            if (entry.poseStamp == entry.collider->transform()->worldPoseStamp() &&
                entry.shapeVersion == entry.collider->shapeVersion())
                continue;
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
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].mesh != nullptr)
                meshWatches_.push_back({entries_[i].mesh, entries_[i].meshVersion, i});
        }
    }
    // Meshes are edited in place without telling their colliders: their versions are looked at whenever any
    // mesh's geometry changed. A changed mesh is tried by every ray until one builds its hierarchy, which
    // then gives its box.
    seenGeometryEdits_ = Mesh::GeometryEdits();
    if (watchMeshes) {
        for (MeshWatch& watch : meshWatches_) {
            if (watch.mesh->geometryVersion() == watch.version) continue;
            Entry& entry = entries_[watch.entry];
            watch.version = watch.mesh->geometryVersion();
            if (!Measure(entry)) continue;
            entry.lastChange = std::max<std::uint64_t>(refreshes_, 1);
            if (entry.inTree) treeStale_ = true;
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
    std::optional<RaycastHit> best;
    std::size_t bestIndex = 0;
    float reach = maxDistance;
    const BoundsTree::RayFrame frame(ray.origin, ray.direction);
    tree_.Raycast(frame, reach, layerMask, [&](int id) {
        const auto index = static_cast<std::size_t>(id);
        if (Eligible(*entries_[index].collider)) Try(index, ray, reach, best, bestIndex);
    });
    // Loose colliders are few and mostly moving things on layers of their own: the flags go first.
    for (std::size_t i : loose_) {
        const Entry& entry = entries_[i];
        if ((entry.layerBit & layerMask) == 0 || entry.extent == Extent::Nothing ||
            !Eligible(*entry.collider))
            continue;
        float enter = 0.0f;
        if (entry.extent == Extent::Box && !BoundsTree::Enter(entry.min, entry.max, frame, reach, enter))
            continue;
        Try(i, ray, reach, best, bestIndex);
    }
    return best;
}

}  // namespace Engine
