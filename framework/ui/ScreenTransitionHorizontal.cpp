/*
 * Moves the screen's transform between a shifted position and its resting position, which is read
 * again from the screen manager on every step, so no position is kept between frames.
 */
#include "framework/ui/ScreenTransitionHorizontal.h"

#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ScreenManager.h"

namespace TessaroPlatform::UI {

void ScreenTransitionHorizontal::BeginTransition() {
    if (IsTransitionIn()) ActivateScreen(true);
}

void ScreenTransitionHorizontal::DoTransition(float t, bool lastFrame) {
    ScreenController* screen = Controller();
    if (screen == nullptr) return;
    const ScreenManager* manager = ScreenManager::Instance();
    const Engine::Vector3 rest =
        manager != nullptr ? manager->GetInitialScreenPosition(screen) : Engine::Vector3();
    if (!lastFrame) {
        // With offset_ -800 and t = 0.25 the shift is 0.75 * -800 = -600; at t = 1 it is 0.
        screen->transform()->SetPosition(rest +
                                         Engine::Vector3((1.0f - t) * static_cast<float>(offset_), 0, 0));
        return;
    }
    // Hide first: moving to rest while still active would show the outgoing screen in place again.
    if (!IsTransitionIn()) ActivateScreen(false);
    screen->transform()->SetPosition(rest);
}

}  // namespace TessaroPlatform::UI
