#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RgbaImage.h"

namespace Game::Tools {

// A render backend that draws the engine's draw lists on the CPU, for looking at scenes before a window
// exists: flat-shaded triangles (each lit once, at its face normal, by the list's directional light and
// ambient colour when its shader is lit), vertex colours times "_Color", a depth buffer, back faces culled
// as the engine winds them (front faces clockwise on screen), triangles cut at the near plane, a gradient sky
// for Skybox clears, and fog by distance. A list with a render texture draws into its colour buffer; one
// without, into the backend's own screen image of the viewport's size. Particles are not drawn.
class SoftwareRenderBackend : public Engine::IRenderBackend {
  public:
    // Fog towards `color`, full at `distance` metres (0 for none). The engine's render model has no fog yet,
    // so a tool sets it from what it renders.
    void SetFog(const Engine::Color& color, float distance) {
        fogColor_ = color;
        fogDistance_ = distance;
    }

    void Submit(const Engine::CameraDrawList& list) override;

    const Engine::RgbaImage& screen() const { return screen_; }
    // Triangles drawn (after culling and clipping) since the backend was made.
    std::uint64_t trianglesDrawn() const { return trianglesDrawn_; }

  private:
    void Clear(const Engine::CameraDrawList& list, Engine::RgbaImage& image, const Engine::Rect& viewport);
    void DrawItem(const Engine::CameraDrawList& list, const Engine::DrawItem& item, Engine::RgbaImage& image,
                  const Engine::Rect& viewport);
    void Rasterize(const std::vector<Engine::Vector4>& polygon, const Engine::Color& color, bool blend,
                   Engine::RgbaImage& image, const Engine::Rect& viewport);

    Engine::RgbaImage screen_;
    std::vector<float> depth_;
    int depthWidth_ = 0;
    Engine::Color fogColor_;
    float fogDistance_ = 0.0f;
    std::uint64_t trianglesDrawn_ = 0;
};

}  // namespace Game::Tools
