#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UITypes.h"

namespace Engine {

// Lays the active child rectangles out left to right: each child keeps its own size, is anchored to the
// group's top-left corner and placed after the previous one with `spacing` between, inside `padding`. The row
// is placed horizontally and each child vertically by `childAlignment` (a row wider than the room starts
// further left, as the surplus is negative). Children under a LayoutElement with ignoreLayout are skipped. It
// runs on demand (`LayoutNow`) and in every LateUpdate.
class HorizontalLayoutGroup : public Behaviour {
  public:
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { spacing_ = s; }
    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& p) { padding_ = p; }
    TextAnchor childAlignment() const { return alignment_; }
    void SetChildAlignment(TextAnchor a) { alignment_ = a; }

    // Width and height the children need: padding plus the row (or the tallest child).
    float preferredWidth() const;
    float preferredHeight() const;

    void LayoutNow();

  protected:
    void LateUpdate() override { LayoutNow(); }

  private:
    float spacing_ = 0;
    RectOffset padding_;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace Engine
