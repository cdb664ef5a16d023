#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A camera: where on its target it draws (`rect`, normalised 0..1 with the origin at the bottom left), its
// projection settings and what it clears to. It draws into `targetTexture` when one is set (the texture is
// not owned; whoever assigns it keeps it alive while assigned), else onto the screen.
class Camera : public Behaviour {
  public:
    Rect rect{0, 0, 1, 1};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;  // cameras draw in ascending depth
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::black();
    RenderTexture* targetTexture = nullptr;

    // The viewport in pixels of the target (the texture, else the screen): `rect` clamped to 0..1, scaled
    // and rounded to whole pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;

    // Draws the camera now. Headless, drawing is clearing: with a target texture and Skybox or SolidColor
    // clear flags, the viewport's pixels of the texture take the background colour. Real drawing comes with
    // the window backend.
    void Render();

    // The first active and enabled camera tagged "MainCamera" in the loaded scenes (hierarchy order), or
    // null.
    static Camera* main();
    // Every active and enabled camera of the loaded scenes, in hierarchy order.
    static std::vector<Camera*> allCameras();
};

}  // namespace Engine
