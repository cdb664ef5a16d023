#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// A view that scrolls its content inside a viewport. Drags and scroll-wheel steps move the content's anchored
// position along the allowed axes; they come from the pointer directly or are forwarded by a control inside
// the list (call OnBeginDrag / OnDrag / OnEndDrag / OnScroll with the control's event record). There is no
// inertia: the content stops when the drag ends. Clamped (the default) keeps the content covering the
// viewport where it can; Unrestricted lets it go anywhere. A disabled or inactive scroll view ignores
// forwarded events.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted = 0, Clamped = 2 };

    // Raised with the normalized position whenever the content moves.
    Event<Vector2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* c) { content_ = c; }
    // The visible area; the scroll view's own rectangle when unset.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }
    bool inertia() const { return false; }
    bool isDragging() const { return dragging_; }

    // 0 when the content's left edge is at the viewport's left edge, 1 when its right edge is at the
    // viewport's right edge. Content no wider than the viewport reads 0 (or 1 when it lies left of the
    // viewport's left edge).
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    // Likewise with 0 at the bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }

    // The content's bounds in the viewport's own space, and the viewport's rectangle.
    Rect contentBounds() const;
    Rect viewBounds() const;

    void StopMovement() {}

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

  private:
    void SetNormalized(int axis, float value);
    float Normalized(int axis) const;
    void MoveContentTo(Vector2 anchored);
    Vector2 ClampOffset(const Vector2& proposedAnchored) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Clamped;
    float scrollSensitivity_ = 1.0f;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
};

}  // namespace Engine
