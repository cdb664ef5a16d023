#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {
class GameObject;
class MeshCollider;
class MeshRenderer;
}  // namespace Engine

namespace Game::Race {

class CarBehaviour;

// A nitro token: a tap target lying on a pattern lane, one per "o" of the pattern text. The judgement's rays
// hit its mesh collider; a press takes it (Hit). Before the car reaches it, its two guide arrows slide in
// from the sides and the token brightens; a token passed untaken shows the skipped look for a few metres.
//
// It sits on a child of the object the lane lays (the lane poses that root in the middle of the token's
// block, turned with the road and scaled by the lane width), on the lane's layer, with its mesh filter,
// renderer and mesh collider; the arrows are its children.
class NitroTokenBehaviour : public Engine::Behaviour {
  public:
    // How long a token taken outside consume mode stays taken, seconds of game time.
    static constexpr float kReviveDelay = 3.0f;
    // How far past the car a token passed untaken keeps its skipped look, m.
    static constexpr float kSkippedDistance = 6.0f;

    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    float TrackPos() const { return trackPos_; }
    void SetTrackPos(float trackPos) { trackPos_ = trackPos; }

    Engine::MeshRenderer* Renderer() const { return meshRenderer_.get(); }
    // The normal material; the renderer shows it at once unless it shows the skipped look.
    void SetMaterial(std::shared_ptr<Engine::Material> material);
    // Both arrows' material.
    void SetMaterialTapGuide(const std::shared_ptr<Engine::Material>& material);
    // True while the token has not been taken (its collider is enabled).
    bool Pressed() const;

    // The token is taken; outside consume mode it comes back kReviveDelay seconds of game time later. The
    // hit point and the car do not change the outcome.
    void Hit(const Engine::Vector3& position, CarBehaviour* car, bool consumeMode);
    void Revive();

    // One approach-guide update: `distance` is the token's track position minus the car's (positive ahead),
    // `speed` the car's in km/h, `threshold` half the cursor's thickness.
    void NotifyCarDistance(float distance, float speed, float threshold);
    // True when an update beyond the lock-on distance ahead, or past the skipped look behind, changes
    // nothing: the token is taken (it comes back at rest), or no approach is locked on, the arrows are hidden
    // and the normal material is shown.
    bool AtRest() const;
    // The arrows' slide: at t = 1 they stand out by the far offset at twice their size, at 0 they rest.
    void SetArrowNormalizedDistance(float t);
    void SetArrowsColors(float tAlfa, float tValue);
    void SetTokenColors(float tAlfa, float tValue);

    // Settings of the template.
    bool UseProximity() const { return useProximity_; }
    void SetUseProximity(bool value) { useProximity_ = value; }
    float ArrowOffsetFar() const { return arrowOffsetFar_; }
    void SetArrowOffsetFar(float value) { arrowOffsetFar_ = value; }
    void SetMeshRenderer(Engine::MeshRenderer* renderer);
    const std::shared_ptr<Engine::Material>& MaterialSkipped() const { return materialSkipped_; }
    void SetMaterialSkipped(std::shared_ptr<Engine::Material> material) {
        materialSkipped_ = std::move(material);
    }
    Engine::GameObject* ArrowLeft() const { return arrowLeft_.get(); }
    Engine::GameObject* ArrowRight() const { return arrowRight_.get(); }
    void SetArrowLeft(Engine::GameObject* arrow);
    void SetArrowRight(Engine::GameObject* arrow);

    // Read-outs.
    const std::shared_ptr<Engine::Material>& MaterialNormal() const { return materialNormal_; }
    float CarDistanceArrowsFar() const { return carDistanceArrowsFar_; }
    const std::vector<Engine::Color32>& TokenColors() const { return colorsToken_; }
    const std::vector<Engine::Color32>& GuideLeftColors() const { return colorsGuideLeft_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    void ShowArrows(bool shown);
    void ShowMaterial(const std::shared_ptr<Engine::Material>& material);

    int index_ = 0;
    float trackPos_ = 0.0f;
    bool useProximity_ = true;
    float arrowOffsetFar_ = 0.0f;
    Engine::Ref<Engine::MeshRenderer> meshRenderer_;
    std::shared_ptr<Engine::Material> materialSkipped_;
    Engine::Ref<Engine::GameObject> arrowLeft_;
    Engine::Ref<Engine::GameObject> arrowRight_;
    Engine::Vector3 posArrowLeft_;
    Engine::Vector3 posArrowRight_;
    std::shared_ptr<Engine::Mesh> meshToken_;
    std::shared_ptr<Engine::Mesh> meshGuideLeft_;
    std::shared_ptr<Engine::Mesh> meshGuideRight_;
    std::vector<Engine::Color32> colorsToken_;
    std::vector<Engine::Color32> colorsGuideLeft_;
    std::vector<Engine::Color32> colorsGuideRight_;
    std::shared_ptr<Engine::Material> materialNormal_;
    float carDistanceArrowsFar_ = -1.0f;
    Engine::Ref<Engine::MeshCollider> collider_;
};

}  // namespace Game::Race
