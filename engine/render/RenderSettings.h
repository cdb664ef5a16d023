#pragma once

#include <memory>

#include "engine/math/Color.h"

namespace Engine {

class Material;

// The current world's scene-wide render settings (each world starts with the defaults): the ambient colour
// of the lit shaders (0.2, 0.2, 0.2), the scene's sky for Skybox clears (none: the camera's background
// colour), how many lights the lit shaders may light per pixel (4), and the culling-inversion switch that a
// mirrored render sets (off). Without a world the getters give the defaults and the setters do nothing.
struct RenderSettings {
    static Color ambientLight();
    static void SetAmbientLight(const Color& color);
    static std::shared_ptr<Material> skybox();
    static void SetSkybox(std::shared_ptr<Material> material);
    static int pixelLightCount();
    // Negative counts read as 0.
    static void SetPixelLightCount(int count);
    static bool invertCulling();
    static void SetInvertCulling(bool value);
};

}  // namespace Engine
