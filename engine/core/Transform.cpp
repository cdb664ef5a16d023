/*
 * Keeps the transform hierarchy and derives world poses from local ones. Each pose write calls
 * WillMove, changes the local value and calls Moved, which gives the transform a fresh stamp and
 * marks its descendants' stamps dirty. World rotation, matrix and inverse are recomputed only when
 * their saved stamp differs from worldPoseStamp, climbing the parent chain as needed. Setters of
 * world values convert into the parent's space first, so only local values are ever stored as the
 * source.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

// A transform counts as its own child, which is why SetParent also refuses a transform as its own
// parent. A null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == other) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("A transform cannot be parented under its own subtree");
        return;
    }
    // The world pose must be read before parent_ changes, since afterwards these getters would
    // answer relative to the new parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    World* world = gameObject()->world();
    // The poses kept from before a step were relative to the old parent.
    if (poseSlot_ >= 0) world->fixedStepPoses().Break(*this);
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        world->RemoveRoot(gameObject());
    }
    parent_ = parent;
    // The new parent alone changes the world pose, so the stamps are renewed even when the local
    // values are kept.
    Moved();
    if (parent_) {
        parent_->children_.push_back(this);
        world->SetSceneRecursive(gameObject(), parent_->gameObject()->scene());
    } else {
        world->AddRoot(gameObject(), gameObject()->scene());
    }

    if (worldPositionStays) {
        SetPositionAndRotation(worldPos, worldRot);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent's scale
        // is 0 no local value can restore it, so the world value is taken unchanged instead of
        // dividing by zero.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        WillMove();
        localScale_ = Vector3(div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z));
        Moved();
    }
    // Comes last, when the links, the scene and the pose are all settled.
    world->ApplyActiveState(gameObject());
}

// Roots are ordered by their scene's list, which holds game objects, so their transforms are
// gathered first to share one search. An unknown scene or an unlisted transform gives 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else {
        const SceneInfo* scene = gameObject()->world()->GetScene(gameObject()->scene());
        if (!scene) return 0;
        for (GameObject* r : scene->roots)
            roots.push_back(r->transform());
        list = &roots;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // The index is clamped after the removal, so it names the final place: moving A to 2 in A,
        // B, C, D gives B, C, A, D. Negative values mean the front, and values past the end mean
        // the last place.
        const auto pos = static_cast<std::ptrdiff_t>(
            std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, list.size()));
        list.insert(list.begin() + pos, item);
    };
    if (parent_) {
        move(parent_->children_, this);
    } else if (SceneInfo* scene = gameObject()->world()->GetScene(gameObject()->scene())) {
        move(scene->roots, gameObject());
    }
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to turn a huge index into the end of the list.
    SetSiblingIndex(1 << 30);
}

void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Takes one name per step and never backtracks: for "a/b", if two children are called "a" and only
// the second has a "b", the result is null. An empty path gives null too, while a trailing slash
// is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    const std::uint64_t stamp = worldPoseStamp();
    // Saved stamps start at 0 and real ones are larger, so the first query always computes.
    if (worldRotationStamp_ != stamp) {
        worldRotation_ = parent_->rotation() * localRotation_;
        worldRotationStamp_ = stamp;
    }
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::SetPosition(const Vector3& p) {
    WillMove();
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

void Transform::SetRotation(const Quaternion& q) {
    WillMove();
    // World rotation is parent times local, so the parent's inverse goes on the left to get the
    // local part back.
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
    Moved();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::MarkWorldStampDirty() {
    if (worldStampDirty_) return;
    worldStampDirty_ = true;
    for (Transform* child : children_)
        child->MarkWorldStampDirty();
}

// Stamps come from one growing counter, so the largest in the chain changes whenever a member
// moves: an own stamp of 7 under a parent stamp of 12 gives 12, and a later move of this
// transform, say at 15, gives 15.
std::uint64_t Transform::RefreshWorldPoseStamp() const {
    // The parent is found first (clean ancestors are field reads), so a clean transform's ancestors are
    // clean.
    worldStamp_ = parent_ ? std::max(ownPoseStamp_, parent_->worldPoseStamp()) : ownPoseStamp_;
    worldStampDirty_ = false;
    return worldStamp_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    const std::uint64_t stamp = worldPoseStamp();
    if (worldMatrixStamp_ == stamp) return worldMatrix_;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldMatrixStamp_ = stamp;
    return worldMatrix_;
}

// Inverse and determinant are computed together under one stamp, so asking for either makes the
// other ready.
void Transform::RefreshWorldInverse() const {
    const std::uint64_t stamp = worldPoseStamp();
    if (worldInverseStamp_ == stamp) return;
    const Matrix4x4 toWorld = localToWorldMatrix();
    worldInverse_ = toWorld.inverse();
    worldDeterminant_ = toWorld.determinant();
    worldInverseStamp_ = stamp;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    RefreshWorldInverse();
    return worldInverse_;
}

float Transform::worldDeterminant() const {
    RefreshWorldInverse();
    return worldDeterminant_;
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    if (worldSpace) {
        SetPosition(position() + delta);
    } else {
        // A local delta is rotated but not scaled: a length of 1 moves the transform one world
        // unit even if its scale is 2.
        SetPosition(position() + TransformDirection(delta));
    }
}

// Multiplying on the left turns about the world axes, on the right about the transform's own. The
// second case needs no parent rotation, so it writes the local value directly.
void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    if (worldSpace) {
        SetRotation(r * rotation());
    } else {
        WillMove();
        localRotation_ = localRotation_ * r;
        Moved();
    }
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - position();
    // A target at the transform's own position gives no direction, so the rotation is left as it
    // is.
    if (dir.sqrMagnitude() == 0.0f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// Only the local values are taken, not the parent or children; the world values follow from this
// transform's own chain after Moved.
void Transform::CopyPoseFrom(const Transform& other) {
    WillMove();
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    Moved();
}

}  // namespace Engine
