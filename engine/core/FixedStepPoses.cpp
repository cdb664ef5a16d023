/*
 * Records local poses around a fixed step and blends between them for drawing. BeginStep opens the
 * recording, WillWrite enters each transform just before its first write, and EndStep drops the
 * unwritten entries and stores the final poses. Each entry's index is mirrored in its transform's
 * poseSlot_, which makes lookup direct but obliges whatever moves or removes entries to update the
 * slots. The Drawn functions only read, and fall back to the live pose when no usable entry
 * exists.
 */
#include "engine/core/FixedStepPoses.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

LocalPose LiveLocalPose(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

}  // namespace

FixedStepPoses::~FixedStepPoses() {
    if (recording_ == this) recording_ = nullptr;
    // Transforms that are still alive must not keep a slot into a list that is going away.
    Prune([](const Entry&) { return false; });
}

template <typename Keep>
void FixedStepPoses::Prune(Keep keep) {
    // Compacts in place, preserving order. The life token is checked before the transform pointer
    // is used, because a destroyed transform leaves its entry behind and its pointer must not be
    // followed.
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        const bool alive = e.life->alive;
        if (alive && keep(e)) {
            if (out != i) entries_[out] = std::move(e);
            entries_[out].transform->poseSlot_ = static_cast<int>(out);
            ++out;
        } else if (alive) {
            e.transform->poseSlot_ = -1;
        }
    }
    entries_.resize(out);
}

void FixedStepPoses::BeginStep() {
    // Only what the previous step wrote is still kept; each starts this step where it stands now.
    Prune([](const Entry&) { return true; });
    for (Entry& e : entries_) {
        // Entries survive from step to step, so a transform that keeps moving reuses its entry;
        // WillWrite then only has to mark it as written.
        e.before = LiveLocalPose(*e.transform);
        e.written = false;
        e.broken = false;
    }
    recording_ = this;
}

void FixedStepPoses::EndStep() {
    if (recording_ == this) recording_ = nullptr;
    Prune([](const Entry& e) { return e.written; });
    for (Entry& e : entries_)
        e.after = LiveLocalPose(*e.transform);
}

void FixedStepPoses::WillWrite(Transform& transform) {
    if (transform.gameObject() == nullptr || transform.gameObject()->world() != &world_) return;
    const int slot = transform.poseSlot_;
    // The slot is trusted only if it is in range and its entry points back to this transform.
    if (slot >= 0 && static_cast<std::size_t>(slot) < entries_.size() &&
        entries_[static_cast<std::size_t>(slot)].transform == &transform) {
        entries_[static_cast<std::size_t>(slot)].written = true;
        return;
    }
    // First write of this step: the pose before it is the pose before the step.
    const LocalPose now = LiveLocalPose(transform);
    entries_.push_back(Entry{&transform, transform.lifeToken(), now, now, true, false});
    transform.poseSlot_ = static_cast<int>(entries_.size() - 1);
}

void FixedStepPoses::Break(const Transform& transform) {
    if (const Entry* e = Find(transform)) const_cast<Entry*>(e)->broken = true;
}

const FixedStepPoses::Entry* FixedStepPoses::Find(const Transform& transform) const {
    const int slot = transform.poseSlot_;
    if (slot < 0 || static_cast<std::size_t>(slot) >= entries_.size()) return nullptr;
    const Entry& e = entries_[static_cast<std::size_t>(slot)];
    return e.transform == &transform && e.life->alive ? &e : nullptr;
}

LocalPose FixedStepPoses::DrawnLocalPose(const Transform& transform, float fraction) const {
    const LocalPose live = LiveLocalPose(transform);
    // Comparing the live pose with the stored one catches later writes, which are not recorded
    // outside a step.
    const Entry* e = Find(transform);
    // A step under way, a reparenting, or a write since the step ended: the live pose is the one to show.
    if (e == nullptr || e->broken || recording_ == this || !(live == e->after)) return live;
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    // With x going from 0 to 4 and a fraction of 0.25, the drawn x is 1.
    return {Vector3::LerpUnclamped(e->before.position, e->after.position, t),
            Quaternion::Slerp(e->before.rotation, e->after.rotation, t),
            Vector3::LerpUnclamped(e->before.scale, e->after.scale, t)};
}

Matrix4x4 FixedStepPoses::DrawnLocalToWorld(const Transform& transform, float fraction) const {
    if (entries_.empty()) return transform.localToWorldMatrix();
    Matrix4x4 m = Matrix4x4::identity();
    bool first = true;
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        const LocalPose p = DrawnLocalPose(*t, fraction);
        const Matrix4x4 local = Matrix4x4::TRS(p.position, p.rotation, p.scale);
        // Walking from child to root, each parent goes on the left. Every ancestor is blended by
        // itself, so a still child of a moving parent is drawn moving too.
        m = first ? local : local * m;
        first = false;
    }
    return m;
}

Vector3 FixedStepPoses::DrawnPosition(const Transform& transform, float fraction) const {
    if (entries_.empty()) return transform.position();
    return DrawnLocalToWorld(transform, fraction).MultiplyPoint3x4(Vector3::zero());
}

Quaternion FixedStepPoses::DrawnRotation(const Transform& transform, float fraction) const {
    if (entries_.empty()) return transform.rotation();
    Quaternion q = Quaternion::identity();
    for (const Transform* t = &transform; t != nullptr; t = t->parent())
        q = DrawnLocalPose(*t, fraction).rotation * q;
    return q;
}

}  // namespace Engine
