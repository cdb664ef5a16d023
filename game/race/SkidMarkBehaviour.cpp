#include "game/race/SkidMarkBehaviour.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/GameObject.h"

namespace Game::Race {

using Engine::Vector3;

namespace {

// The ring's last index for the settings; a spacing that is not a positive number, or that would make the
// ring absurdly long, still gives a ring that can be allocated.
int SegmentCountFor(float maxDistance, float vertexSpacing) {
    constexpr double kMaxSegments = 1 << 20;
    const double count = static_cast<double>(maxDistance) / static_cast<double>(vertexSpacing);
    if (!(count >= 1.0)) return 1;
    return static_cast<int>(std::trunc(count < kMaxSegments ? count : kMaxSegments));
}

}  // namespace

void SkidMarkBehaviour::Awake() {
    currentSegmentIndex_ = 0;
    currentSegmentIndexStart_ = 0;
    segmentCountMax_ = SegmentCountFor(maxDistance_, vertexSpacing_);
    mesh_ = std::make_shared<Engine::Mesh>("Skid mark");
    const std::size_t pairs = static_cast<std::size_t>(segmentCountMax_) + 1;
    vertices_.assign(2 * pairs, Vector3::zero());
    mapping_.assign(2 * pairs, Engine::Vector2::zero());
    indices_.clear();
    indices_.reserve(4 * static_cast<std::size_t>(segmentCountMax_));
    quadStart_ = 0;
    quadCount_ = 0;
    indexVersion_ = 0;
    laidSinceQuads_ = 0;
    skips_.assign(pairs, false);
    syncAll_ = true;
    unsyncedPairs_ = 0;
    isFirst_ = true;
    meshFilter_ = GetComponent<Engine::MeshFilter>();
    if (!meshFilter_) meshFilter_ = gameObject()->AddComponent<Engine::MeshFilter>();
    renderer_ = GetComponent<Engine::MeshRenderer>();
    if (!renderer_) renderer_ = gameObject()->AddComponent<Engine::MeshRenderer>();
    meshFilter_->SetSharedMesh(mesh_);
    // The mesh's storage is made now, at load, so that a mark first laid mid-race allocates nothing: the
    // ring's pairs (all at the origin, drawn by no quad yet) and an empty quad list with room for the whole
    // ring.
    mesh_->SetVertices(vertices_);
    mesh_->SetUVs(mapping_);
    Reset();
}

void SkidMarkBehaviour::SetEmitting(bool emitting) {
    if (!emitting) {
        isFirst_ = true;
        lastPosAdded_ = source_ ? source_->position() : transform()->position();
    }
    emitting_ = emitting;
}

void SkidMarkBehaviour::LinkTo(Engine::Transform* source, const Vector3& localOffset) {
    source_ = source;
    localOffset_ = localOffset;
}

void SkidMarkBehaviour::Reset() {
    if (mesh_) {
        if (indexVersion_ != 0 && mesh_->streamVersion(Engine::MeshStream::Indices) == indexVersion_) {
            // The mesh holds this mark's quad list: emptying it in place keeps its storage for the next.
            mesh_->ReplaceIndices(0, 4 * static_cast<std::size_t>(quadCount_), {});
            mesh_->RecalculateBounds();
        } else {
            WriteWholeList({}, true);
        }
        indexVersion_ = mesh_->streamVersion(Engine::MeshStream::Indices);
    }
    quadStart_ = 0;
    quadCount_ = 0;
    laidSinceQuads_ = 0;
    // The next pairs are laid from the ring's start, not after the ones waiting to be written.
    syncAll_ = true;
    currentSegmentIndex_ = 0;
    currentSegmentIndexStart_ = 0;
}

int SkidMarkBehaviour::LoopedSegmentPos(int pos) const {
    // The ring holds SegmentCountMax + 1 pairs; negative positions count back from its end (-1 is the last).
    const int n = segmentCountMax_ + 1;
    const int r = pos % n;
    return r < 0 ? r + n : r;
}

void SkidMarkBehaviour::LateUpdate() {
    if (!emitting_ || !source_ || !mesh_) return;
    const Vector3 sourcePos = source_->position();
    const float d = Vector3::Distance(lastPosAdded_, sourcePos);
    if (!(d > vertexSpacing_)) return;

    const Vector3 h = source_->right() * (width_ * 0.5f);
    const Vector3 o = source_->TransformPoint(localOffset_) - sourcePos;
    // The transform keeps its inverse until the mark moves.
    const Engine::Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    const std::size_t left = 2 * static_cast<std::size_t>(currentSegmentIndex_);
    vertices_[left] = toLocal.MultiplyPoint3x4(sourcePos - h + o);
    vertices_[left + 1] = toLocal.MultiplyPoint3x4(sourcePos + h + o);
    const float v = currentDistance_ / tilevPerUnit_;
    mapping_[left] = Engine::Vector2(0.0f, v);
    mapping_[left + 1] = Engine::Vector2(1.0f, v);

    const auto pair = static_cast<std::size_t>(LoopedSegmentPos(currentSegmentIndex_));
    ++unsyncedPairs_;
    laidSinceQuads_ = std::min(laidSinceQuads_ + 1, segmentCountMax_ + 1);
    if (isFirst_) {
        isFirst_ = false;
        skips_[pair] = true;
    } else {
        skips_[pair] = false;
        Rebuild();
    }

    ++currentSegmentIndex_;
    if (currentSegmentIndex_ > segmentCountMax_) {
        currentSegmentIndex_ = 0;
        currentSegmentIndexStart_ = 1;
    } else if (quadCount_ == segmentCountMax_) {
        ++currentSegmentIndexStart_;
    }
    lastPosAdded_ = sourcePos;
    currentDistance_ += d;
}

void SkidMarkBehaviour::Rebuild() {
    const int count = currentSegmentIndexStart_ < currentSegmentIndex_
                          ? currentSegmentIndex_ - currentSegmentIndexStart_
                          : segmentCountMax_;
    const int start = LoopedSegmentPos(currentSegmentIndexStart_);
    const bool meshHoldsQuads =
        indexVersion_ != 0 && mesh_->streamVersion(Engine::MeshStream::Indices) == indexVersion_;
    // A quad changes only when the pair it ends on is laid again, so the quads the last list and this one
    // share stay in the mesh unless one of them ends on a pair laid since.
    int kept = 0;
    if (meshHoldsQuads) {
        const int dropped = LoopedSegmentPos(start - quadStart_);
        const int shared = quadCount_ - dropped;
        // The shared quads end on the pairs from start + 1 on; those laid since end at the current one.
        const int laidFrom = currentSegmentIndex_ - laidSinceQuads_ + 1;
        const bool untouched = LoopedSegmentPos(laidFrom - (start + 1)) >= shared &&
                               LoopedSegmentPos(start + 1 - laidFrom) >= laidSinceQuads_;
        if (shared >= 0 && shared <= count && untouched) kept = shared;
    }
    indices_.clear();
    for (int i = kept; i < count; ++i)
        AppendQuad(start + i);
    SyncPairs();

    bool written = false;
    if (!meshHoldsQuads) {
        written = WriteWholeList(indices_, false);
    } else if (kept == 0) {
        written = mesh_->ReplaceIndices(0, 4 * static_cast<std::size_t>(quadCount_), indices_);
    } else {
        const auto keptIndices = 4 * static_cast<std::size_t>(kept);
        written = mesh_->ReplaceIndices(0, 4 * static_cast<std::size_t>(quadCount_) - keptIndices, {}) &&
                  mesh_->ReplaceIndices(keptIndices, 0, indices_);
    }
    indexVersion_ = written ? mesh_->streamVersion(Engine::MeshStream::Indices) : 0;
    quadStart_ = start;
    quadCount_ = count;
    laidSinceQuads_ = 0;
}

bool SkidMarkBehaviour::WriteWholeList(std::span<const int> quads, bool calculateBounds) {
    // Reserved for the whole ring, so that the list never grows afterwards.
    std::vector<int> list;
    list.reserve(4 * static_cast<std::size_t>(segmentCountMax_));
    list.assign(quads.begin(), quads.end());
    return mesh_->SetIndices(std::move(list), Engine::MeshTopology::Quads, 0, calculateBounds);
}

void SkidMarkBehaviour::AppendQuad(int pos) {
    const int k0 = LoopedSegmentPos(pos);
    const int k1 = LoopedSegmentPos(pos + 1);
    if (skips_[static_cast<std::size_t>(k1)]) {
        indices_.insert(indices_.end(), 4, 0);
        return;
    }
    indices_.insert(indices_.end(), {2 * k1, 2 * k1 + 1, 2 * k0 + 1, 2 * k0});
}

void SkidMarkBehaviour::SyncPairs() {
    if (syncAll_ || unsyncedPairs_ > segmentCountMax_) {
        mesh_->SetVertices(vertices_);
        mesh_->SetUVs(mapping_);
        mesh_->RecalculateBounds();
    } else {
        // The newest pair is the current one; those before it were laid in the steps just before.
        for (int back = unsyncedPairs_ - 1; back >= 0; --back) {
            const std::size_t left =
                2 * static_cast<std::size_t>(LoopedSegmentPos(currentSegmentIndex_ - back));
            mesh_->UpdateVertices(left, std::span(vertices_).subspan(left, 2), true);
            mesh_->UpdateUVs(left, std::span(mapping_).subspan(left, 2));
        }
    }
    syncAll_ = false;
    unsyncedPairs_ = 0;
}

}  // namespace Game::Race
