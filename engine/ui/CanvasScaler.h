#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {

class Canvas;

// Sets a root canvas's scale factor from the screen size.
//  ConstantPixelSize: the factor is `scaleFactor`.
//  ScaleWithScreenSize: with w = log2(screen width / reference width) and h likewise for the height, the
//  factor is 2^(w + (h - w) * matchWidthOrHeight) (MatchWidthOrHeight), the smaller of screen/reference on
//  the two axes (Expand) or the larger (Shrink).
// The factor is read on demand, so it follows the screen size at once.
class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode mode) { mode_ = mode; }
    const Vector2& referenceResolution() const { return reference_; }
    void SetReferenceResolution(const Vector2& r) { reference_ = r; }
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
    // 0 matches the width, 1 the height; clamped to 0..1.
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float v);
    float scaleFactor() const { return constantScale_; }
    void SetScaleFactor(float v) { constantScale_ = v > 0 ? v : 1.0f; }

    // The factor for a screen of that size (guards a zero or negative reference or screen).
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    // The factor for the current screen.
    float ComputeScaleFactor() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    friend class Canvas;
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 reference_{1920.0f, 1082.0f};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    float constantScale_ = 1.0f;
    Canvas* canvas_ = nullptr;
};

}  // namespace Engine
