#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

class Transform;
class World;

// A transform's own pose: local position, rotation and scale.
struct LocalPose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale{1, 1, 1};

    bool operator==(const LocalPose& other) const {
        return position == other.position && rotation == other.rotation && scale == other.scale;
    }
};

// What the world keeps so that motion made in fixed steps draws smoothly on a display whose frames do not
// fall on the steps: for every transform written during the last fixed step, its local pose before that step
// and after it. Drawing reads a pose between the two, by the fraction of a step left in the accumulator;
// the transforms themselves keep their fixed-step poses, so the game never sees a drawn pose.
//
// Transforms that no fixed step writes are never entered and cost nothing here. A transform written again
// outside the fixed steps after the last step (a teleport in Update, a reparenting) is drawn where it is.
class FixedStepPoses {
  public:
    explicit FixedStepPoses(World& world) : world_(world) {}
    FixedStepPoses(const FixedStepPoses&) = delete;
    FixedStepPoses& operator=(const FixedStepPoses&) = delete;
    ~FixedStepPoses();

    // The world's fixed-step loop: around the FixedUpdate calls of each step.
    void BeginStep();
    void EndStep();

    // Transform's hooks: a write of its local pose is about to happen during a step, or its parent changed.
    void WillWrite(Transform& transform);
    void Break(const Transform& transform);

    // The transforms written during the last step.
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The pose to draw the transform with, `fraction` (0..1) of the way from its pose before the last step to
    // its pose after it; its live pose when it was not written during that step or has changed since.
    LocalPose DrawnLocalPose(const Transform& transform, float fraction) const;
    // The same for the whole parent chain: the matrix the transform is drawn with.
    Matrix4x4 DrawnLocalToWorld(const Transform& transform, float fraction) const;
    Vector3 DrawnPosition(const Transform& transform, float fraction) const;
    Quaternion DrawnRotation(const Transform& transform, float fraction) const;

    // The poses that transform writes go to while a fixed step runs (null outside fixed steps).
    static FixedStepPoses* recording() { return recording_; }

  private:
    struct Entry {
        Transform* transform;
        std::shared_ptr<LifeToken> life;
        LocalPose before;
        LocalPose after;
        bool written = false;
        bool broken = false;
    };
    const Entry* Find(const Transform& transform) const;
    // Removes entries that `keep` rejects (their transforms are forgotten), keeping the others' slots right.
    template <typename Keep>
    void Prune(Keep keep);

    World& world_;
    std::vector<Entry> entries_;
    static inline FixedStepPoses* recording_ = nullptr;
};

}  // namespace Engine
