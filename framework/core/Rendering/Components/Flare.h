#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace TessaroPlatform::Rendering::Components {

// A lens flare at its object's position: a star of thin streak quads and a square core quad, turned every
// frame to face the camera, faded out (in unscaled time) while its position is off screen, behind the camera
// or hidden by a collider of the occluding layers, and faded in otherwise.
class Flare : public Engine::Behaviour {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float value) { radius_ = value; }
    float CoreRadius() const { return coreRadius_; }
    void SetCoreRadius(float value) { coreRadius_ = value; }
    float Thickness() const { return thickness_; }
    void SetThickness(float value) { thickness_ = value; }
    float AngleOffset() const { return angleOffset_; }
    void SetAngleOffset(float degrees) { angleOffset_ = degrees; }
    int NumDivisions() const { return numDivisions_; }
    void SetNumDivisions(int value) { numDivisions_ = value; }
    // Seconds of unscaled time for a full fade between alpha 0 and 1; 0 or less switches at once.
    float DimDuration() const { return dimDuration_; }
    void SetDimDuration(float seconds) { dimDuration_ = seconds; }
    float MaxAlpha() const { return maxAlpha_; }
    void SetMaxAlpha(float value) { maxAlpha_ = value; }
    float CoreMaxAlpha() const { return coreMaxAlpha_; }
    void SetCoreMaxAlpha(float value) { coreMaxAlpha_ = value; }
    const std::shared_ptr<Engine::Material>& FlareMaterial() const { return flareMaterial_; }
    void SetFlareMaterial(std::shared_ptr<Engine::Material> material) {
        flareMaterial_ = std::move(material);
    }
    const std::shared_ptr<Engine::Material>& FlareCoreMaterial() const { return flareCoreMaterial_; }
    void SetFlareCoreMaterial(std::shared_ptr<Engine::Material> material) {
        flareCoreMaterial_ = std::move(material);
    }
    std::uint32_t OccludeLayerMask() const { return occludeLayerMask_; }
    void SetOccludeLayerMask(std::uint32_t mask) { occludeLayerMask_ = mask; }

    // 0 to max(CoreMaxAlpha, MaxAlpha); 1 after creation until the first frame.
    float Alpha() const { return flareAlpha_; }
    // Built at creation.
    const std::shared_ptr<Engine::Mesh>& FlareMesh() const { return flareMesh_; }
    // This flare's own copies of the streak and core materials, in that order (null where none was set).
    const std::array<std::shared_ptr<Engine::Material>, 2>& Materials() const { return materials_; }

    // When set (and alive), every flare faces and tests against it; otherwise each uses the main camera.
    static Engine::Camera* MainCamera() { return mainCamera_.get(); }
    static void SetMainCamera(Engine::Camera* camera) { mainCamera_ = camera; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void BuildMesh();

    float radius_ = 1.0f;
    float coreRadius_ = 1.0f;
    float thickness_ = 0.02f;
    float angleOffset_ = 45.0f;
    int numDivisions_ = 2;
    float dimDuration_ = 0.1f;
    float maxAlpha_ = 0.3f;
    float coreMaxAlpha_ = 0.8f;
    std::shared_ptr<Engine::Material> flareMaterial_;
    std::shared_ptr<Engine::Material> flareCoreMaterial_;
    std::uint32_t occludeLayerMask_ = Engine::LayerMask::kEverything;

    std::shared_ptr<Engine::Mesh> flareMesh_;
    std::array<std::shared_ptr<Engine::Material>, 2> materials_;
    Engine::Ref<Engine::MeshRenderer> renderer_;
    float flareAlpha_ = 1.0f;

    static Engine::Ref<Engine::Camera> mainCamera_;
};

}  // namespace TessaroPlatform::Rendering::Components
