/*
 * Fades and scales a screen together: BeginTransition gathers the groups and sets the starting
 * values, DoTransition derives both from t, and the last frame puts alpha and scale back to 1,
 * after hiding an outgoing screen.
 */
#include "framework/ui/ScreenTransitionAlphaScale.h"

#include "engine/ui/Canvas.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ScreenView.h"

namespace TessaroPlatform::UI {

// Without a controller or view nothing is scaled, while the fade still runs.
void ScreenTransitionAlphaScale::SetScaleFactor(float factor) const {
    ScreenController* screen = Controller();
    ScreenView* view = screen != nullptr ? screen->View() : nullptr;
    if (view == nullptr) return;
    for (const auto& canvas : view->GetCanvasList()) {
        if (canvas) canvas->SetScaleFactor(factor);
    }
}

void ScreenTransitionAlphaScale::BeginTransition() {
    GatherCanvasGroups(canvasGroups_);
    if (IsTransitionIn()) {
        ActivateScreen(true);
        SetAlpha(canvasGroups_, 0.0f);
        SetScaleFactor(scale_);
    } else {
        SetAlpha(canvasGroups_, 1.0f);
        SetScaleFactor(1.0f);
    }
}

void ScreenTransitionAlphaScale::DoTransition(float t, bool lastFrame) {
    SetAlpha(canvasGroups_, t);
    // Linear from scale_ at t = 0 to 1 at t = 1: with scale_ 0.8, t = 0.5 gives 0.8 + 0.2 * 0.5 =
    // 0.9.
    SetScaleFactor(scale_ + (1.0f - scale_) * t);
    if (!lastFrame) return;
    if (!IsTransitionIn()) ActivateScreen(false);
    SetAlpha(canvasGroups_, 1.0f);
    SetScaleFactor(1.0f);
}

}  // namespace TessaroPlatform::UI
