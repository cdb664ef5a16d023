#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace Engine {

class MeshFilter;

enum class ShadowCastingMode { Off, On };

// Draws its object's mesh filter's mesh, sub-mesh i with material i (sub-meshes beyond the materials, and
// empty ones, draw nothing). A component with its own enabled flag and no frame steps; it draws while
// enabled, active in hierarchy and on a layer of the camera's culling mask, and its bounds touch the camera's
// view.
class MeshRenderer : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    ShadowCastingMode shadowCastingMode() const { return shadowCastingMode_; }
    void SetShadowCastingMode(ShadowCastingMode mode) { shadowCastingMode_ = mode; }
    bool receiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool value) { receiveShadows_ = value; }

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material, or null.
    const std::shared_ptr<Material>& sharedMaterial() const;
    // Replaces the first material (adds it when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of the first material, taken at the first call and used from then on, so
    // changes to it show on this renderer alone. Null when there is no material.
    const std::shared_ptr<Material>& material();

    // The mesh filter of its object, or null.
    MeshFilter* meshFilter() const;
    // The world box around its mesh's bounds (zero at its position without a mesh).
    Bounds bounds() const;

  protected:
    void Awake() override;
    void OnDestroy() final;  // leaves the registry: subclasses cannot skip it

  private:
    bool enabled_ = true;
    ShadowCastingMode shadowCastingMode_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
    std::vector<std::shared_ptr<Material>> materials_;
    Ref<Material> instance_;  // the first material when it is this renderer's own copy
    mutable Ref<MeshFilter> filter_;
};

}  // namespace Engine
