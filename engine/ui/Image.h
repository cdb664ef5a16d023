#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// A graphic showing a sprite (or a plain rectangle of its colour without one).
class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Sprite* sprite() const { return sprite_.get(); }
    void SetSprite(Sprite* s);
    // Shown instead of `sprite` while set. Reading gives the sprite actually shown (the override, else
    // `sprite`).
    Sprite* overrideSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite_.get(); }
    void SetOverrideSprite(Sprite* s);

    Type type() const { return type_; }
    void SetType(Type t);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    // 0..1; values outside are clamped, NaN reads as 0.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // The edge or corner the fill starts from (for Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
    // radial: 0..3 counter-clockwise from the bottom-left corner / bottom edge).
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);

    // Resizes the rectangle to the shown sprite's pixel size (nothing without a sprite).
    void SetNativeSize();

    // Simple: one quad (fitted to the sprite's aspect when preserveAspect); Sliced: nine quads with the
    // border; Tiled: one quad per whole or partial tile of the sprite's size; Filled: one quad, none at fill
    // 0 (a horizontal or vertical fill covers that share of the rectangle from the origin edge, a radial fill
    // is counted as the whole rectangle).
    void OnPopulateMesh(UIMesh& mesh) const override;

  private:
    Ref<Sprite> sprite_;
    Ref<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace Engine
