/*
 * Ties a graphic to its RectTransform and works out the colour it draws with. Awake claims the
 * rectangle's single graphic slot and OnDestroy gives it back, so a second graphic on the same
 * object stays unregistered. The setters only mark the geometry dirty; quads are built when
 * OnPopulateMesh runs.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Graphic::Awake() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (rt == nullptr) {
        Log::Warning("A graphic needs a RectTransform; \"" + name() +
                     "\" has a plain Transform and is not drawn");
        return;
    }
    if (rt->graphic_ != nullptr) {
        Log::Warning("\"" + name() + "\" already has a graphic; the second one is not drawn");
        return;
    }
    rt->graphic_ = this;
}

void Graphic::OnDestroy() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // Only the holder clears the slot: destroying a rejected duplicate leaves the first graphic
    // registered.
    if (rt != nullptr && rt->graphic_ == this) rt->graphic_ = nullptr;
}

void Graphic::SetColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetTint(const Color& c) {
    if (c == tint_) return;
    tint_ = c;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    return Canvas::FindFor(transform());
}

// Leaves the tint out, unlike drawColor: a tint that fades the graphic does not show here.
float Graphic::effectiveAlpha() const {
    return color_.a * CanvasGroup::Combined(transform()).alpha;
}

Color Graphic::drawColor() const {
    Color c = color_ * tint_;
    c.a *= CanvasGroup::Combined(transform()).alpha;
    return c;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    if (const RectTransform* rt = rectTransform()) mesh.AddQuad(rt->rect(), drawColor());
}

// Builds a throwaway mesh through the virtual OnPopulateMesh, so a subclass's own shape decides. A
// fully transparent quad still counts.
bool Graphic::DrawsSomething() const {
    UIMesh mesh;
    OnPopulateMesh(mesh);
    return mesh.quadCount() > 0;
}

}  // namespace Engine
