#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Game::Race {

// A strip of quads left on the road behind one wheel while the car skids. It follows a source transform (a
// wheel's steering parent) at a local offset (the wheel's contact point) and lays a pair of vertices, one
// each side of the track, whenever the source has moved more than the vertex spacing. The pairs live in a
// ring covering the last `MaxDistance` metres, so the oldest part of the mark goes as new mark is laid; each
// time a pair joins the one before it the quad list becomes that of the ring from its start pair to the
// newest, and only what changed is written into the mesh: the quads that left its start, those that joined
// its end, and the pairs laid since. Every switch-off ends the current piece: the next pair laid starts a
// new one, with no quad across the gap.
//
// The pairs are kept in the mark's own space; V runs along the mark by the distance travelled.
class SkidMarkBehaviour : public Engine::Behaviour {
  public:
    // Template settings (read at creation).
    float Width() const { return width_; }
    void SetWidth(float metres) { width_ = metres; }
    float VertexSpacing() const { return vertexSpacing_; }
    void SetVertexSpacing(float metres) { vertexSpacing_ = metres; }
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float metres) { maxDistance_ = metres; }
    float TilevPerUnit() const { return tilevPerUnit_; }
    void SetTilevPerUnit(float metres) { tilevPerUnit_ = metres; }

    // Switching off ends the current piece at the source's position now.
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool emitting);
    void LinkTo(Engine::Transform* source, const Engine::Vector3& localOffset);
    Engine::Transform* Source() const { return source_.get(); }
    const Engine::Vector3& LocalOffset() const { return localOffset_; }
    // Draws nothing from now on; the next pair laid (after the switch-off that comes before a reset) starts a
    // new piece.
    void Reset();
    // A ring index for any whole number: pos wrapped into 0..SegmentCountMax.
    int LoopedSegmentPos(int pos) const;

    // Read-outs.
    int SegmentCountMax() const { return segmentCountMax_; }
    int CurrentSegmentIndex() const { return currentSegmentIndex_; }
    int CurrentSegmentIndexStart() const { return currentSegmentIndexStart_; }
    float CurrentDistance() const { return currentDistance_; }
    const std::vector<Engine::Vector3>& Vertices() const { return vertices_; }
    const std::vector<Engine::Vector2>& Mapping() const { return mapping_; }
    const std::shared_ptr<Engine::Mesh>& MarkMesh() const { return mesh_; }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Rebuild();
    // Appends to `indices_` the quad from ring position `pos` to the next (four zeros when that one starts a
    // piece).
    void AppendQuad(int pos);
    // Gives the mesh a new quad list holding `quads`, with room for the whole ring.
    bool WriteWholeList(std::span<const int> quads, bool calculateBounds);
    // Writes the pairs laid since the last write into the mesh.
    void SyncPairs();

    float width_ = 0.4f;
    float vertexSpacing_ = 0.5f;
    float maxDistance_ = 100.0f;
    float tilevPerUnit_ = 1.0f;

    Engine::Ref<Engine::Transform> source_;
    Engine::Vector3 localOffset_;
    Engine::Ref<Engine::MeshRenderer> renderer_;
    Engine::Ref<Engine::MeshFilter> meshFilter_;
    std::shared_ptr<Engine::Mesh> mesh_;
    int segmentCountMax_ = 0;
    std::vector<Engine::Vector3> vertices_;
    std::vector<Engine::Vector2> mapping_;
    std::vector<bool> skips_;
    // The quads to write into the mesh at a rebuild.
    std::vector<int> indices_;
    // The quad list last built: its first quad starts at ring position `quadStart_`. The mesh holds it while
    // its index version is `indexVersion_` (0: not known to).
    int quadStart_ = 0;
    int quadCount_ = 0;
    std::uint64_t indexVersion_ = 0;
    // Pairs laid since the quad list was last built (at most the ring's size).
    int laidSinceQuads_ = 0;
    // Pairs laid and not yet in the mesh: they run up to the newest; the whole ring goes when that is
    // unknown.
    int unsyncedPairs_ = 0;
    bool syncAll_ = true;
    bool emitting_ = true;
    int currentSegmentIndex_ = 0;
    int currentSegmentIndexStart_ = 0;
    Engine::Vector3 lastPosAdded_;
    bool isFirst_ = true;
    float currentDistance_ = 0.0f;
};

}  // namespace Game::Race
