/*
 * Runs a fade in two parts: BeginTransition collects the canvas groups and sets the starting
 * alpha, then DoTransition writes t as alpha, so an outgoing run needs t falling from 1 to 0.
 */
#include "framework/ui/ScreenTransitionAlpha.h"

namespace TessaroPlatform::UI {

void ScreenTransitionAlpha::BeginTransition() {
    GatherCanvasGroups(canvasGroups_);
    if (IsTransitionIn()) {
        ActivateScreen(true);
        SetAlpha(canvasGroups_, 0.0f);
    } else {
        SetAlpha(canvasGroups_, 1.0f);
    }
}

void ScreenTransitionAlpha::DoTransition(float t, bool lastFrame) {
    SetAlpha(canvasGroups_, t);
    if (!lastFrame) return;
    if (!IsTransitionIn()) ActivateScreen(false);
    // Comes after the hide, so an outgoing screen does not flash back at full alpha.
    SetAlpha(canvasGroups_, 1.0f);
}

}  // namespace TessaroPlatform::UI
