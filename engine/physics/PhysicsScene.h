#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/physics/BoundsTree.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriangleBvhCache.h"

namespace Engine {

class Collider;
class Mesh;
class Transform;
class World;

// The colliders of one world (a world service), in creation order; colliders join at creation and leave
// at destruction. It keeps a world box per collider, measured again only when something it depends on may
// have changed (a transform's pose or parent anywhere, a collider's shape settings, its mesh's version, the
// set of colliders, a layer) and a ray on its layer comes, and a hierarchy of the boxes that stay still,
// whose nodes know the layers below them; colliders that have moved lately are tried one by one until they
// settle.
class PhysicsScene {
  public:
    explicit PhysicsScene(World& /*world*/) {}

    void Add(Collider* collider);
    void Remove(Collider* collider);
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // The nearest hit along the ray (unit direction) within maxDistance (inclusive) among the enabled
    // colliders of active objects on the mask's layers; of hits at one distance the collider created first
    // wins.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask);
    // The first of the rays, in order, that hits (a zero direction hits nothing), as Physics::Raycast finds
    // each (its direction normalised again): one refresh, and one gathering of the colliders whose boxes the
    // rays' joint box meets.
    std::optional<FirstRaycastHit> RaycastFirst(std::span<const Ray> rays, float maxDistance,
                                                std::uint32_t layerMask);

    // The triangle hierarchies its mesh colliders share.
    TriangleBvhCache& triangleCache() { return triangleCache_; }

    // How many times the hierarchy of still boxes has been built, and how many boxes it holds now.
    std::uint64_t treeBuilds() const { return treeBuilds_; }
    std::size_t treeSize() const { return tree_.size(); }

  private:
    enum class Extent : std::uint8_t {
        Nothing,   // nothing can be hit
        Box,       // everything that can be hit is inside the box
        Anywhere,  // no finite box, or not measured yet: every ray tries it
    };
    struct Entry {
        Collider* collider = nullptr;
        const Mesh* mesh = nullptr;
        std::uint64_t meshVersion = 0;
        std::uint64_t poseStamp = 0;
        std::uint64_t shapeVersion = 0;
        std::uint64_t lastChange = 0;  // the refresh at which its box last changed
        Vector3 min;
        Vector3 max;
        std::uint32_t layerBit = 0;  // its object's layer, as last read
        Extent extent = Extent::Nothing;
        bool inTree = false;
        bool pending = false;  // its local box is not ready yet
    };
    // A mesh whose geometry version is looked at before every ray, kept apart so that the look is cheap: one
    // look for the entries (a run of meshWatchEntries_) that last saw it at one version.
    struct MeshWatch {
        const Mesh* mesh = nullptr;
        std::uint64_t version = 0;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    // Brings up to date everything a ray on the mask's layers depends on.
    void Refresh(std::uint32_t layerMask);
    // Measures again the boxes of the stale layers' colliders that moved or were reshaped.
    void RefreshLayers(std::uint32_t layers);
    // Reads every collider's layer again; true when one changed.
    bool ReadLayers();
    void SortLayers();
    // Measures the entry's world box again; true when it changed.
    bool Measure(Entry& entry);
    void RebuildTree();
    // The nearest hit of one ray, the scene being up to date.
    std::optional<RaycastHit> Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask) const;
    // A collider outside the hierarchy that a ray on the mask's layers may hit, its box aside.
    static bool LooseCandidate(const Entry& entry, std::uint32_t layerMask);
    // Tries one eligible collider against the best hit so far.
    void Try(std::size_t index, const Ray& ray, float& reach, std::optional<RaycastHit>& best,
             std::size_t& bestIndex) const;

    std::vector<Collider*> colliders_;
    std::vector<Entry> entries_;      // one per collider, in creation order
    std::vector<std::size_t> loose_;  // entries outside the tree, in creation order
    std::vector<MeshWatch> meshWatches_;
    std::vector<std::size_t> meshWatchEntries_;
    std::array<std::vector<std::size_t>, 32> layerEntries_;  // entries per layer, in creation order
    // Beside each layer's entries, their transforms and the pose stamps last compared, packed so that the
    // look over a layer after every move reads little; and the shape stamp at the layer's last look.
    struct PoseWatch {
        const Transform* transform = nullptr;
        std::uint64_t poseStamp = 0;
    };
    std::array<std::vector<PoseWatch>, 32> layerPoses_;
    std::array<std::uint64_t, 32> layerShapeStamps_{};
    std::vector<BoundsTree::Item> treeItems_;  // kept between builds for its storage
    std::vector<std::size_t> candidates_;      // RaycastFirst's, kept for its storage
    std::vector<Ray> rays_;                    // RaycastFirst's rays, normalised again
    TriangleBvhCache triangleCache_;
    BoundsTree tree_;
    std::uint32_t occupiedLayers_ = 0;
    // Layers whose boxes were measured under the pose and shape stamps last seen.
    std::uint32_t freshLayers_ = 0;
    bool anyPending_ = false;
    bool membershipChanged_ = true;
    bool treeStale_ = true;
    bool meshListStale_ = true;
    std::uint64_t seenPoseStamp_ = 0;
    std::uint64_t seenShapeStamp_ = 0;
    std::uint64_t seenGeometryEdits_ = 0;
    std::uint64_t seenLayerStamp_ = 0;
    std::uint64_t refreshes_ = 0;
    std::uint64_t lastPromotion_ = 0;
    std::uint64_t treeBuilds_ = 0;
};

}  // namespace Engine
