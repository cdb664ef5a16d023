/*
 * Turns drags, wheel steps and normalized positions into changes of the content's anchored
 * position. Drag and wheel share one path: a proposed position, a correction from ClampOffset,
 * then MoveContentTo, which applies the axis switches and raises the event. SetNormalized writes
 * the position itself, without the clamp or the axis switches. Bounds are measured afresh in the
 * viewport's own space for each calculation.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::viewBounds() const {
    const RectTransform* v = viewport();
    return v ? v->rect() : Rect();
}

// Takes the content's corners to screen pixels and back into the viewport's space, so the two may
// have different parents or scales. For turned content the result is the upright box around all
// four corners.
Rect ScrollRect::contentBounds() const {
    const RectTransform* c = content_.get();
    const RectTransform* v = viewport();
    if (c == nullptr || v == nullptr) return Rect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    const Matrix4x4 toScreen = v->localToScreenMatrix();
    Vector2 mn(Mathf::Infinity, Mathf::Infinity);
    Vector2 mx(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (const Vector3& corner : corners) {
        Vector2 local;
        // A viewport seen edge-on has no usable plane, so the bounds read as an empty rectangle.
        if (!UIGeometry::ScreenToLocal(toScreen, Vector2(corner.x, corner.y), local)) return Rect();
        mn = Vector2::Min(mn, local);
        mx = Vector2::Max(mx, local);
    }
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

float ScrollRect::Normalized(int axis) const {
    const Rect cb = contentBounds();
    const Rect vb = viewBounds();
    const float contentSize = cb.size()[axis];
    const float viewSize = vb.size()[axis];
    const float contentMin = cb.min()[axis];
    const float viewMin = vb.min()[axis];
    // Handles content that fits the view, which also keeps the divisor below above zero.
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
    // For a view from -50 to 50 and content of size 300 starting at -100, this is 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = content_.get();
    // NaN must stop here: the threshold test below is false for it, so it would reach the anchored
    // position.
    if (c == nullptr || std::isnan(value)) return;
    const Rect cb = contentBounds();
    const Rect vb = viewBounds();
    const float hidden = cb.size()[axis] - vb.size()[axis];
    // Inverts Normalized: value 0.25 with 200 hidden and the view starting at -50 puts the
    // content's low edge at -100. Values outside 0 to 1 are accepted and push the content past the
    // view's edge.
    const float contentMin = vb.min()[axis] - value * hidden;
    Vector2 pos = c->anchoredPosition();
    const float next = pos[axis] + contentMin - cb.min()[axis];
    if (std::fabs(next - pos[axis]) <= 0.01f) return;
    pos[axis] = next;
    c->SetAnchoredPosition(pos);
    onValueChanged.Raise(normalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() const {
    return Normalized(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(0, value);
}
float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(1, value);
}

// Returns the correction to add to `proposed`, not the clamped position itself. The bounds are
// those of the content's present place, shifted by the proposed move.
Vector2 ScrollRect::ClampOffset(const Vector2& proposed) const {
    Vector2 offset;
    const RectTransform* c = content_.get();
    if (movementType_ == MovementType::Unrestricted || c == nullptr) return offset;
    const Vector2 delta = proposed - c->anchoredPosition();
    const Rect cb = contentBounds();
    const Rect vb = viewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal_ : !vertical_) continue;
        float mn = cb.min()[axis] + delta[axis];
        float mx = cb.max()[axis] + delta[axis];
        // Content smaller than the view counts as grown to the view around its pivot: otherwise each step
        // would throw it from one edge of the view to the other.
        if (const float room = vb.size()[axis] - (mx - mn); room > 0) {
            // In a view from -50 to 50, content from -30 to 10 with pivot 1 leaves room 60 and
            // counts as -90 to 10. The correction is then 40, which puts its right edge on the
            // view's right edge.
            mn -= room * c->pivot()[axis];
            mx += room * (1.0f - c->pivot()[axis]);
        }
        const float minOffset = vb.min()[axis] - mn;
        const float maxOffset = vb.max()[axis] - mx;
        // After the growth above the content is at least as large as the view, so at most one edge
        // can lie inside it. The small tolerance keeps rounding errors from causing corrections.
        if (minOffset < -0.001f) {
            offset[axis] = minOffset;  // the content's low edge came inside the view: back to the view's edge
        } else if (maxOffset > 0.001f) {
            offset[axis] = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::MoveContentTo(Vector2 anchored) {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal_) anchored.x = current.x;
    if (!vertical_) anchored.y = current.y;
    // A move that is fully blocked by the clamp or the axis switches ends here and raises no
    // event.
    if (anchored == current) return;
    c->SetAnchoredPosition(anchored);
    onValueChanged.Raise(normalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() || content_.get() == nullptr) return;
    const RectTransform* v = viewport();
    if (v == nullptr || !v->ScreenPointToLocalPoint(eventData.position, pointerStartLocal_)) return;
    contentStartPosition_ = content_->anchoredPosition();
    // Set last, because OnDrag relies on both recorded start values.
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled()) return;
    const RectTransform* v = viewport();
    Vector2 local;
    if (v == nullptr || !v->ScreenPointToLocalPoint(eventData.position, local)) return;
    // Measured from the start of the drag, not from the previous event, so movement swallowed by
    // the clamp does not add up: the content is back at its start when the pointer is.
    Vector2 pos = contentStartPosition_ + (local - pointerStartLocal_);
    pos += ClampOffset(pos);
    MoveContentTo(pos);
}

// Does not ask whether the view is active, so a drag that ends after it was disabled still clears
// the flag.
void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* c = content_.get();
    if (!isActiveAndEnabled() || c == nullptr) return;
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1.0f;  // wheel up shows what lies above
    // With one axis allowed, the stronger wheel component drives it. A scroll of (3, 1) is (3, -1)
    // after the flip, and a vertical list then moves by 3 times the sensitivity.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 pos = c->anchoredPosition() + delta * scrollSensitivity_;
    pos += ClampOffset(pos);
    MoveContentTo(pos);
}

}  // namespace Engine
