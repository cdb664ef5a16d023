#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {
class MeshRenderer;
}

namespace TessaroPlatform::UI {
class ScreenController;
}

namespace Game::Race {

class PatternBehaviour;

// A drift lane lock: a guide mark over one half of the first metres of a drift lane of the user's lane,
// which slides in towards the lane as the car approaches, like a token's arrows. The lane makes a left and a
// right one per drift lane longer than a token (CreateNew).
class DriftLaneLockBehaviour : public Engine::Behaviour {
  public:
    // How far past the car a lock's approach is remembered, m.
    static constexpr float kForgetDistance = 20.0f;

    // Makes one lock from `prefab` under the screen's object (pooled), parented under the lane with its
    // world pose kept: a mesh over the lane's left or right half, from its `thickness` beyond the lane's
    // outer edge to the centre line and from its thickness in front of the section at vertex
    // `laneVertexIndexStart` to the latest section of `laneVertices` (the lane's vertices so far, in the
    // lane object's space). Null (an error logged) when no lock can be made.
    static DriftLaneLockBehaviour* CreateNew(TessaroPlatform::UI::ScreenController* screenController,
                                             PatternBehaviour* pattern, const std::string& prefab,
                                             float trackPos, const Engine::Quaternion& rot,
                                             std::span<const Engine::Vector3> laneVertices,
                                             int laneVertexIndexStart, float vertexSpacing, bool isLeftSide);

    float TrackPos() const { return trackPos_; }
    void SetTrackPos(float trackPos) { trackPos_ = trackPos; }
    // The lock's renderer takes the material.
    void SetMaterialTapGuide(const std::shared_ptr<Engine::Material>& material);

    // As for tokens: `distance` ahead of the car, `speed` in km/h, `threshold` half the cursor's thickness.
    void NotifyCarDistance(float distance, float speed, float threshold);
    // True when no approach is locked on and the lock is hidden: then an update beyond the lock-on distance
    // ahead, or past kForgetDistance behind, changes nothing.
    bool AtRest() const;
    // At t = 1 the lock stands out sideways and backwards by the far offset at twice its size; at 0 it lies
    // on the lane.
    void SetNormalizedDistance(float t);
    void SetColors(float tAlfa, float tValue);

    // Settings of the template.
    float ArrowOffsetFar() const { return arrowOffsetFar_; }
    void SetArrowOffsetFar(float value) { arrowOffsetFar_ = value; }
    float Thickness() const { return thickness_; }
    void SetThickness(float value) { thickness_ = value; }

    // Read-outs.
    bool IsLeft() const { return isLeft_; }
    const std::shared_ptr<Engine::Mesh>& LockMesh() const { return mesh_; }
    const std::vector<Engine::Color32>& Colors() const { return colors_; }
    const Engine::Vector3& RestPosition() const { return position_; }
    float CarDistanceArrowsFar() const { return carDistanceArrowsFar_; }
    Engine::MeshRenderer* Renderer() const { return meshRenderer_.get(); }

  protected:
    void Awake() override;

  private:
    void BuildMesh(const Engine::Transform* lane, std::span<const Engine::Vector3> laneVertices, int start,
                   float vertexSpacing);

    float trackPos_ = 0.0f;
    float arrowOffsetFar_ = 0.0f;
    float thickness_ = 0.0f;
    bool isLeft_ = false;
    float carDistanceArrowsFar_ = -1.0f;
    Engine::Ref<Engine::MeshRenderer> meshRenderer_;
    Engine::Vector3 position_;
    std::vector<Engine::Color32> colors_;
    std::shared_ptr<Engine::Mesh> mesh_;
};

}  // namespace Game::Race
