#pragma once

#include "framework/ui/ScreenTransition.h"

namespace TessaroPlatform::UI {

// Slides the screen's object along X: at its resting position (the offsets of its latest show) plus
// (1 - t) x offset. With a negative offset a screen comes in from the left and leaves towards the left.
class ScreenTransitionHorizontal : public ScreenTransition {
  public:
    explicit ScreenTransitionHorizontal(int offset) : offset_(offset) {}

    void BeginTransition() override;
    void DoTransition(float t, bool lastFrame) override;

    int Offset() const { return offset_; }

  private:
    int offset_;
};

}  // namespace TessaroPlatform::UI
