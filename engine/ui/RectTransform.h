#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class Graphic;

// The transform of a UI object: a rectangle placed inside its parent's rectangle by anchors, a pivot, an
// anchored position and a size delta, then turned and scaled by the local rotation and scale inherited from
// Transform.
//
// Units are canvas units; the root canvas maps them to screen pixels (origin bottom left) with its scale
// factor. The parent rectangle is the parent RectTransform's `rect()`; a parent that is a plain Transform
// counts as a rectangle of zero size at its origin. A root canvas's own rectangle is driven by the canvas
// (the screen divided by the scale factor, centred on the pivot); its anchor fields are then ignored.
//
// Only the RectTransform fields place a UI object: Transform's local position is not used for x and y (its z
// is carried as the depth of the anchored position 3D).
class RectTransform : public Transform {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const Vector2& v) { anchorMin_ = v; }
    void SetAnchorMax(const Vector2& v) { anchorMax_ = v; }
    // Both anchors at once.
    void SetAnchors(const Vector2& min, const Vector2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetPivot(const Vector2& v) { pivot_ = v; }
    void SetAnchoredPosition(const Vector2& v) { anchoredPosition_ = v; }
    void SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }
    Vector3 anchoredPosition3D() const { return Vector3(anchoredPosition_, localPosition().z); }
    void SetAnchoredPosition3D(const Vector3& v);

    // Offsets of the rectangle's lower-left / upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Sets the size along one axis, keeping anchors and pivot (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends to one parent edge and places the rectangle `inset` from it with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in its own space (the pivot at the origin), in canvas units.
    Rect rect() const;
    // The four corners in screen pixels, origin bottom left: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // The four corners in the rectangle's own space, same order.
    void GetLocalCorners(Vector3 out[4]) const;
    // Own space (canvas units, pivot at the origin) to screen pixels.
    Matrix4x4 localToScreenMatrix() const;
    // The screen point seen in the rectangle's plane, in its own space; false when the rectangle is seen
    // edge-on (or scaled to nothing).
    bool ScreenPointToLocalPoint(const Vector2& screenPoint, Vector2& localPoint) const;
    // True when the screen point lies on the rectangle (edges included).
    bool ContainsScreenPoint(const Vector2& screenPoint) const;

    // The UI components living on this object (set by the components themselves; at most one of each counts).
    Graphic* graphic() const { return graphic_; }
    Canvas* canvasHere() const { return canvas_; }
    CanvasGroup* canvasGroupHere() const { return group_; }

  private:
    friend class Graphic;
    friend class Canvas;
    friend class CanvasGroup;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Graphic* graphic_ = nullptr;
    Canvas* canvas_ = nullptr;
    CanvasGroup* group_ = nullptr;
};

namespace UIGeometry {

// Screen placement of any transform of a UI tree: its own space to screen pixels, and its rectangle (zero for
// a plain Transform). The hit test and RectTransform share these.
struct Placement {
    Matrix4x4 toScreen;
    Rect rect;
};
Placement Resolve(const Transform* t);
// The child's placement from its parent's (`childRect` is the child as a RectTransform, or null).
Placement ResolveChild(const Placement& parent, const Transform* child);
Placement ResolveChild(const Placement& parent, const Transform* child, const RectTransform* childRect);
// The transform as a RectTransform, or null.
const RectTransform* AsRect(const Transform* t);
// Screen point into a placement's own plane; false when it is edge-on or degenerate.
bool ScreenToLocal(const Matrix4x4& toScreen, const Vector2& screenPoint, Vector2& local);
// True for a rectangle holding an active, enabled canvas that overrides sorting: below another canvas it is
// drawn and hit-tested as a root of its own, not as part of that canvas's tree.
bool SortsItself(const RectTransform* rt);
// Inclusive on every edge.
inline bool RectContainsInclusive(const Rect& r, const Vector2& p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace UIGeometry

}  // namespace Engine
