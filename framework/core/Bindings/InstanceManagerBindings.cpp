/*
 * Forwards the screen manager's load and unload requests to the instance manager, which can hand
 * out copies under a screen's object only between the two. `Start` subscribes both handlers, and
 * each fetches the instance manager when its request arrives.
 */
#include "framework/core/Bindings/InstanceManagerBindings.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/ScreenManager.h"

namespace TessaroPlatform::Bindings {

void InstanceManagerBindings::Start() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    if (screens == nullptr) {
        Engine::Log::Error("InstanceManagerBindings: there is no screen manager to bind to");
        // Both subscriptions need the screen manager, so without one no screen is ever registered
        // through this class.
        return;
    }
    // The handlers stay for the run; they check that the bindings still exist.
    const Engine::Ref<InstanceManagerBindings> self = this;
    screens->OnScreenLoadRequest.Add([self](UI::ScreenController* screen) {
        if (self) self->OnScreenLoadRequest(screen);
    });
    screens->OnScreenUnloadRequest.Add([self](UI::ScreenController* screen) {
        if (self) self->OnScreenUnloadRequest(screen);
    });
}

void InstanceManagerBindings::OnScreenLoadRequest(UI::ScreenController* screenController) {
    Instancing::InstanceManager* instances = Instancing::InstanceManager::Instance();
    if (instances != nullptr && screenController != nullptr)
        instances->RegisterScene(screenController->gameObject());
}

// The root is found by the id of a living object, so the controller's object must still exist
// here; otherwise its parked copies would not be cleared.
void InstanceManagerBindings::OnScreenUnloadRequest(UI::ScreenController* screenController) {
    Instancing::InstanceManager* instances = Instancing::InstanceManager::Instance();
    if (instances != nullptr && screenController != nullptr)
        instances->UnregisterScene(screenController->gameObject());
}

}  // namespace TessaroPlatform::Bindings
