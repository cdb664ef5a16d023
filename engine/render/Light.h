#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

enum class LightType { Directional };

// A light of the scene. The lit shaders read the first active and enabled directional light (in creation
// order): it shines along its object's forward axis with colour x intensity.
class Light : public Behaviour {
  public:
    LightType type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float value) { intensity_ = value; }

  protected:
    void Awake() override;
    void OnDestroy() final;  // leaves the registry: subclasses cannot skip it

  private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
};

}  // namespace Engine
