/*
 * Converts between the stored anchor fields and other ways to describe the rectangle: corner
 * offsets, a size along one axis, an inset from a parent edge. The setters only rewrite those
 * fields. The geometry queries keep no result here; each call resolves the placement again through
 * UIGeometry, so a query made after a setter sees the new values.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    anchoredPosition_ = Vector2(v.x, v.y);
    const Vector3 lp = localPosition();
    SetLocalPosition(Vector3(lp.x, lp.y, v.z));
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner and leaves offsetMax where it was. With pivot 0.5, position 0 and
// size 100, offsetMin is -50; setting -30 gives offset 20, size 80 and position 10, so offsetMax
// stays 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
    const Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Vector2 parentSize = UIGeometry::Resolve(parent()).rect.size();
    // The anchors' share of the parent counts towards the size: for size 150 in a parent of 400
    // with anchors 0.25 and 0.75, sizeDelta becomes -50. The parent's size is read now, so a later
    // resize of a stretched rectangle's parent changes the result.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    // Inset 10, size 40 and pivot 0.5 give 30 from a low edge and -30 from a high one.
    anchoredPosition_[i] = end ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
}

Rect RectTransform::rect() const {
    return UIGeometry::Resolve(this).rect;
}

Matrix4x4 RectTransform::localToScreenMatrix() const {
    return UIGeometry::Resolve(this).toScreen;
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    const Rect r = rect();
    out[0] = Vector3(r.xMin(), r.yMin(), 0);
    out[1] = Vector3(r.xMin(), r.yMax(), 0);
    out[2] = Vector3(r.xMax(), r.yMax(), 0);
    out[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const UIGeometry::Placement p = UIGeometry::Resolve(this);
    const Rect& r = p.rect;
    out[0] = p.toScreen.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0));
    out[1] = p.toScreen.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0));
    out[2] = p.toScreen.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0));
    out[3] = p.toScreen.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0));
}

bool RectTransform::ScreenPointToLocalPoint(const Vector2& screenPoint, Vector2& localPoint) const {
    return UIGeometry::ScreenToLocal(localToScreenMatrix(), screenPoint, localPoint);
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    const UIGeometry::Placement p = UIGeometry::Resolve(this);
    Vector2 local;
    // `local` is read only after the conversion succeeded.
    return UIGeometry::ScreenToLocal(p.toScreen, screenPoint, local) &&
           UIGeometry::RectContainsInclusive(p.rect, local);
}

}  // namespace Engine
