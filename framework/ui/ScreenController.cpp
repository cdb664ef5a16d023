/*
 * Orders a screen's activation so that both of its activation hooks run while the object is
 * active, and passes created or released objects on to the view for control registration. The view
 * is set from outside and is looked up on each call.
 */
#include "framework/ui/ScreenController.h"

#include "engine/core/GameObject.h"
#include "framework/ui/ScreenView.h"

namespace TessaroPlatform::UI {

void ScreenController::ActivateScreen(bool isActive) {
    if (isActive) {
        gameObject()->SetActive(true);
        OnScreenActivate();
    } else {
        OnScreenDeactivate();
        gameObject()->SetActive(false);
    }
}

ScreenView* ScreenController::View() const {
    return screenView_.get();
}

void ScreenController::SetView(ScreenView* view) {
    screenView_ = view;
}

void ScreenController::OnGameObjectCreated(Engine::GameObject* object) {
    if (ScreenView* view = View()) view->RegisterControlInput(object);
}

void ScreenController::OnGameObjectReleased(Engine::GameObject* object) {
    if (ScreenView* view = View()) view->UnregisterControlInput(object);
}

}  // namespace TessaroPlatform::UI
