#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Engine {

class Canvas;
class RectTransform;

// The geometry a graphic would draw, in its own space. Headless: nothing is drawn, the quads are only counted
// and kept so that what a graphic would show can be checked.
struct UIMesh {
    struct Quad {
        Rect rect;
        Color color;
    };
    std::vector<Quad> quads;
    void Clear() { quads.clear(); }
    void AddQuad(const Rect& r, const Color& c) { quads.push_back({r, c}); }
    std::size_t quadCount() const { return quads.size(); }
};

// Something drawn on a canvas, and a possible hit-test target. It needs a RectTransform on its object (on a
// plain Transform it is never drawn nor hit). One graphic per object takes part.
class Graphic : public Behaviour {
  public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c);
    // A multiplier the selectables use for their state colours; white by default.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas of this object or above it; null outside a canvas.
    Canvas* canvas() const;
    // The colour's alpha times the alpha of the canvas groups above (see CanvasGroup).
    float effectiveAlpha() const;
    // What would be drawn: colour times tint, with the alpha also multiplied by the canvas groups.
    Color drawColor() const;

    // Builds the geometry into `mesh` (cleared first). The base draws one quad over the rectangle.
    virtual void OnPopulateMesh(UIMesh& mesh) const;
    // True when the graphic would draw at least one quad.
    bool DrawsSomething() const;

    // Marks the geometry or the material as needing a rebuild.
    virtual void SetVerticesDirty() { verticesDirty_ = true; }
    virtual void SetMaterialDirty() { materialDirty_ = true; }
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool verticesDirty() const { return verticesDirty_; }
    bool materialDirty() const { return materialDirty_; }
    // A renderer calls this after rebuilding.
    void ClearDirty() { verticesDirty_ = materialDirty_ = false; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { SetAllDirty(); }

  private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
};

}  // namespace Engine
