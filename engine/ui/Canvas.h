#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Engine {

class Camera;
class CanvasScaler;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// A tree of UI drawn to the screen. Both screen-space render modes cover the whole screen rectangle and are
// hit-tested the same way; the camera and plane distance of ScreenSpaceCamera are kept for the renderer. A
// WorldSpace root canvas stands in the 3D world, placed by its transforms (labels over a car), and pointer
// hit tests leave its tree out.
//
// A root canvas (no enabled canvas above it) is drawn at the screen rectangle, offset by its own transform's
// world position (x, y) times the scale factor, so moving the object that holds a screen's canvases moves
// them in canvas units. A nested canvas is an ordinary rectangle of its parent; it sorts with its root's
// order unless it overrides sorting, and it always uses its root's scale factor.
class Canvas : public Behaviour {
  public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // The camera of ScreenSpaceCamera, held by handle: null once that camera is destroyed.
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }

    // The order this canvas was given (drawn in ascending order: higher is on top).
    std::int32_t sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(std::int32_t order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    // The order the canvas is actually drawn with: its own for a root canvas or one that overrides sorting,
    // otherwise that of the nearest canvas above it that does.
    std::int32_t renderOrder() const;

    // Canvas units to pixels. On a root canvas with an enabled CanvasScaler the scaler decides (and a set
    // value is ignored); a nested canvas reads its root's.
    float scaleFactor() const;
    void SetScaleFactor(float value) { scaleFactor_ = value > 0 ? value : 1.0f; }

    // The screen rectangle the canvas covers, in pixels.
    Rect pixelRect() const;
    bool isRootCanvas() const;
    // The root canvas of this one (itself when it is a root).
    Canvas* rootCanvas() const;
    // The canvas that sorts this one's subtree: itself when root or overriding, else the nearest such above.
    Canvas* sortingCanvas() const;
    RectTransform* rectTransform() const;

    // The nearest enabled canvas of the transform or above it (null outside any canvas).
    static Canvas* FindFor(const Transform* t);
    // Every active and enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases();

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class CanvasScaler;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    std::int32_t sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    CanvasScaler* scaler_ = nullptr;
};

}  // namespace Engine
