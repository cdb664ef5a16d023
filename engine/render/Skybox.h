#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace Engine {

// A camera's own sky: while active and enabled on the camera's object, a Skybox clear draws its material
// instead of the scene's sky (RenderSettings::skybox).
class Skybox : public Behaviour {
  public:
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // A sky of the gradient shader from `bottom` through `horizon` to `top`; with two colours the horizon
    // lies halfway between them.
    static std::shared_ptr<Material> CreateGradient(const Color& top, const Color& bottom);
    static std::shared_ptr<Material> CreateGradient(const Color& top, const Color& horizon,
                                                    const Color& bottom);

  private:
    std::shared_ptr<Material> material_;
};

}  // namespace Engine
