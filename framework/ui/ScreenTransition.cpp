/*
 * Supplies what the transition kinds share: the screen and direction of the current run, switching
 * that screen on or off, and collecting and fading its canvas groups. ConfigureTransition has to
 * come first, because the other steps work on the screen it stored; without one, activation does
 * nothing and the gathered list is empty.
 */
#include "framework/ui/ScreenTransition.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ui/IgnoreCanvasGroup.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ScreenView.h"

namespace TessaroPlatform::UI {

void ScreenTransition::ConfigureTransition(ScreenController* screenController, bool isTransitionIn) {
    screenController_ = screenController;
    isTransitionIn_ = isTransitionIn;
}

void ScreenTransition::ActivateScreen(bool isActive) const {
    if (ScreenController* screen = Controller()) screen->ActivateScreen(isActive);
}

void ScreenTransition::GatherCanvasGroups(std::vector<Engine::Ref<Engine::CanvasGroup>>& groups) const {
    groups.clear();
    ScreenController* screen = Controller();
    ScreenView* view = screen != nullptr ? screen->View() : nullptr;
    if (view == nullptr) return;
    for (const auto& canvas : view->GetCanvasList()) {
        if (!canvas) continue;
        Engine::GameObject* object = canvas->gameObject();
        Engine::CanvasGroup* group = object->GetComponent<Engine::CanvasGroup>();
        // A group added here is found as an existing one in the next run, so a canvas does not
        // collect several. The IgnoreCanvasGroup mark is consulted only for groups that were
        // already there.
        if (group == nullptr) {
            group = object->AddComponent<Engine::CanvasGroup>();
            if (group != nullptr) groups.emplace_back(group);
        } else if (object->GetComponent<IgnoreCanvasGroup>() == nullptr) {
            groups.emplace_back(group);
        }
    }
}

void ScreenTransition::SetAlpha(const std::vector<Engine::Ref<Engine::CanvasGroup>>& groups, float alpha) {
    for (const auto& group : groups) {
        // A group may have been destroyed since the list was gathered.
        if (group) group->SetAlpha(alpha);
    }
}

}  // namespace TessaroPlatform::UI
