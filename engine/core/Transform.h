#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FixedStepPoses.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// Position, rotation and scale of an object relative to its parent, and the ordered list of its children.
// World values are derived from the parent chain on demand.
class Transform : public Component {
  public:
    Transform* parent() const { return parent_; }
    Transform* root();
    // Reparents; with worldPositionStays the world pose is kept (local values change), otherwise the local
    // values are kept. A parent inside this transform's own subtree is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;
    // First direct child with that name, or a path "a/b/c" of such names.
    Transform* Find(std::string_view path) const;

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        WillMove();
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const Quaternion& q) {
        WillMove();
        localRotation_ = q;
        Moved();
    }
    void SetLocalScale(const Vector3& s) {
        WillMove();
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    // Kept, like the world matrix, until this transform's or an ancestor's pose or parent changes.
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    // Kept from one call to the next until this transform's or an ancestor's pose or parent changes. The
    // reference is to the kept matrix: copy it to hold it across a change.
    const Matrix4x4& localToWorldMatrix() const;
    // Changes whenever any transform's local pose or parent changes: a value derived from world matrices
    // under one stamp still holds while the stamp is the same.
    static std::uint64_t PoseStamp() { return s_poseChanges; }
    // Changes whenever this transform's or an ancestor's local pose or parent changes, and only then: a value
    // derived from this world matrix under one stamp holds while this stamp is the same, whatever other
    // transforms do. A field read unless this chain changed since the last query.
    std::uint64_t worldPoseStamp() const { return worldStampDirty_ ? RefreshWorldPoseStamp() : worldStamp_; }
    // Kept, like the world matrix, until this transform's or an ancestor's pose or parent changes (and
    // referred to the same way).
    const Matrix4x4& worldToLocalMatrix() const;
    // The determinant of the world matrix, kept with its inverse.
    float worldDeterminant() const;
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

  protected:
    // Copies the pose into a replacement transform (a RectTransform taking a plain Transform's place).
    virtual void CopyPoseFrom(const Transform& other);

  private:
    friend class GameObject;
    friend class World;
    friend class FixedStepPoses;
    // Every write of the local pose comes here first: while a fixed step runs, the world keeps the pose from
    // before the step so that drawing can move smoothly between steps. Outside fixed steps it is one test.
    void WillMove() {
        if (FixedStepPoses* poses = FixedStepPoses::recording(); poses != nullptr) [[unlikely]]
            poses->WillWrite(*this);
    }

    // Every change of any transform's local pose or parent counts here, so that a world matrix computed since
    // the last change still holds.
    static void PoseChanged() { ++s_poseChanges; }
    // A change of this transform's own local pose or parent: its world stamp, and every descendant's, must be
    // found again.
    void Moved() {
        PoseChanged();
        ownPoseStamp_ = s_poseChanges;
        worldStampDirty_ = true;
        // The children are visited even when this one was dirty already: a caller that relinks children
        // directly (a replaced transform) reports it through this one's Moved. A dead transform's list may
        // name freed ones (its live children are unlinked and report their own move); a live one's are live.
        if (IsAlive()) {
            for (Transform* child : children_)
                child->MarkWorldStampDirty();
        }
    }
    // Marks this subtree's world stamps stale. A dirty transform's descendants are all dirty, so the walk
    // stops at one.
    void MarkWorldStampDirty();
    static inline std::uint64_t s_poseChanges = 1;
    // The global count at this transform's last own change (a fresh count at creation, so that nothing made
    // earlier mistakes it for one it knew).
    std::uint64_t ownPoseStamp_ = ++s_poseChanges;
    std::uint64_t RefreshWorldPoseStamp() const;
    // The world pose stamp, valid while not dirty (a move of this transform or an ancestor marks it).
    mutable std::uint64_t worldStamp_ = 0;
    mutable bool worldStampDirty_ = true;
    mutable Matrix4x4 worldMatrix_;
    mutable std::uint64_t worldMatrixStamp_ = 0;
    void RefreshWorldInverse() const;
    mutable Matrix4x4 worldInverse_;
    mutable float worldDeterminant_ = 0.0f;
    mutable std::uint64_t worldInverseStamp_ = 0;
    mutable Quaternion worldRotation_ = Quaternion::identity();
    mutable std::uint64_t worldRotationStamp_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_{1, 1, 1};
    int poseSlot_ = -1;  // this transform's entry in the world's fixed-step poses, or -1
};

}  // namespace Engine
