/*
 * Holds what an image shows and how, and describes the result as plain quads. Setters that would
 * change nothing return early, and the others mark the geometry dirty, or geometry and material
 * when the sprite changes. OnPopulateMesh reads that state together with the rectangle and the
 * draw colour and picks the quads by type. These quads carry no texture coordinates; the triangles
 * with them come from ImageGeometry::Build, which has its own rules for the same types.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ImageGeometry.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Sprites are laid out at 100 pixels per canvas unit times their own pixels per unit.
float PixelsPerCanvasUnit(const Sprite& s) {
    // 100 pixels per unit gives 1. At 200 it gives 2, so a sprite 64 pixels wide takes 32 canvas
    // units.
    return s.pixelsPerUnit() / 100.0f;
}

constexpr std::size_t kMaxTiles = 10000;  // a tiny sprite over a huge rectangle must not flood the mesh
}  // namespace

void Image::SetSprite(Sprite* s) {
    if (s == sprite_.get()) return;
    sprite_ = s;
    // Another sprite can mean another texture, so the material is marked along with the geometry.
    SetAllDirty();
}

void Image::SetOverrideSprite(Sprite* s) {
    // Null skips the early return: clearing the override marks everything dirty even when none was
    // set.
    if (s != nullptr && s == overrideSprite_.get()) return;
    overrideSprite_ = s;
    SetAllDirty();
}

void Image::SetType(Type t) {
    if (t == type_) return;
    type_ = t;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
    if (m == fillMethod_) return;
    fillMethod_ = m;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // NaN has to be caught first: it would pass through std::clamp and never compare equal to the
    // stored amount.
    const float clamped = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (clamped == fillAmount_) return;
    fillAmount_ = clamped;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    if (origin == fillOrigin_) return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool v) {
    if (v == fillClockwise_) return;
    fillClockwise_ = v;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool v) {
    if (v == preserveAspect_) return;
    preserveAspect_ = v;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    Sprite* s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (s == nullptr || rt == nullptr) return;
    const float k = PixelsPerCanvasUnit(*s);
    // Bringing the anchors together makes the size delta the size itself; with anchors apart it
    // would be added to the distance between them.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(s->rect().width / k, s->rect().height / k));
    SetVerticesDirty();
}

// Works on a copy of the rectangle, which the aspect fit and the fills then cut down.
void Image::OnPopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    const RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    Rect r = rt->rect();
    const Color c = drawColor();
    const Sprite* s = overrideSprite();

    switch (type_) {
        case Type::Simple: {
            if (preserveAspect_ && s != nullptr && s->rect().width > 0 && s->rect().height > 0)
                r = ImageGeometry::FitToAspect(r, s->rect().width / s->rect().height, rt->pivot());
            mesh.AddQuad(r, c);
            return;
        }
        case Type::Sliced: {
            const Vector4 b = s != nullptr ? s->border() : Vector4();
            if (s == nullptr || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
                mesh.AddQuad(r, c);
                return;
            }
            // The border is in sprite pixels, ordered left, bottom, right, top. A left border of
            // 20 with k = 2 puts the first inner cut 10 units from the left edge.
            const float k = PixelsPerCanvasUnit(*s);
            const float xs[4] = {r.xMin(), r.xMin() + b.x / k, r.xMax() - b.z / k, r.xMax()};
            const float ys[4] = {r.yMin(), r.yMin() + b.y / k, r.yMax() - b.w / k, r.yMax()};
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i)
                    mesh.AddQuad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), c);
            }
            return;
        }
        case Type::Tiled: {
            // A missing or empty sprite would give no usable tile size to divide by, so the
            // rectangle stays whole.
            if (s == nullptr || !(s->rect().width > 0) || !(s->rect().height > 0) || r.width <= 0 ||
                r.height <= 0) {
                mesh.AddQuad(r, c);
                return;
            }
            const float k = PixelsPerCanvasUnit(*s);
            const float tw = s->rect().width / k;
            const float th = s->rect().height / k;
            const double nx = std::ceil(r.width / tw);
            const double ny = std::ceil(r.height / th);
            // Checked before the first tile is added, so an excessive count falls back to one quad
            // instead of a partly tiled mesh.
            if (nx * ny > static_cast<double>(kMaxTiles)) {
                mesh.AddQuad(r, c);
                return;
            }
            for (float y = r.yMin(); y < r.yMax(); y += th) {
                for (float x = r.xMin(); x < r.xMax(); x += tw) {
                    // The last column and row are cut at the edge: 250 units with tiles of 100
                    // give widths 100, 100 and 50.
                    mesh.AddQuad(
                        Rect::MinMaxRect(x, y, std::min(x + tw, r.xMax()), std::min(y + th, r.yMax())), c);
                }
            }
            return;
        }
        case Type::Filled: {
            if (fillAmount_ <= 0.0f) return;
            if (fillMethod_ == FillMethod::Horizontal) {
                const float w = r.width * fillAmount_;
                // The edge must move before the width shrinks, since xMax() still has to give the
                // old right side. At 0.25 of a width of 200 from x = 0, w is 50 and x becomes 150.
                if (fillOrigin_ == 1) r.x = r.xMax() - w;
                r.width = w;
            } else if (fillMethod_ == FillMethod::Vertical) {
                const float h = r.height * fillAmount_;
                if (fillOrigin_ == 1) r.y = r.yMax() - h;
                r.height = h;
            }
            mesh.AddQuad(r, c);
            return;
        }
    }
}

}  // namespace Engine
