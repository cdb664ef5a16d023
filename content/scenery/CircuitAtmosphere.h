#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace Game::Content {

// The circuit's light over the whole world while its scene is loaded: while enabled, the ambient colour the
// lit shaders add and the sky every camera without a sky of its own clears to; what was there before comes
// back when it is disabled or destroyed, unless something else has set its own meanwhile.
class CircuitAtmosphere : public Engine::Behaviour {
  public:
    const Engine::Color& Ambient() const { return ambient_; }
    void SetAmbient(const Engine::Color& color);
    const std::shared_ptr<Engine::Material>& Sky() const { return sky_; }
    void SetSky(std::shared_ptr<Engine::Material> sky);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Apply();

    Engine::Color ambient_{0.2f, 0.2f, 0.2f, 1.0f};
    std::shared_ptr<Engine::Material> sky_;
    bool applied_ = false;
    Engine::Color previousAmbient_;
    std::shared_ptr<Engine::Material> previousSky_;
};

}  // namespace Game::Content
